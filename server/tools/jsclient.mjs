// jsclient.mjs -- the engine's JavaScript client, driven from the game's tests:
//   node tools/jsclient.mjs host ws://HOST:PORT NAME PROPERTIES_JSON   hosts a room, prints
//       "hosted ROOM_ID", then keeps it until stdin closes
//   node tools/jsclient.mjs watch ws://HOST:PORT NAME                  prints "seen LISTING_JSON"
//       once the lobby lists a room of that name, then exits
import { Client } from 'colyseus.js';

const [mode, url, name, props] = process.argv.slice(2);
const client = new Client(url);
const quit = (code) => setTimeout(() => process.exit(code), 50);
// Only a safety net for a test that died without ending it: a test on a loaded machine may
// take minutes to load the page that hosts or joins. The service gone ends it at once.
setTimeout(() => { console.log('timeout'); quit(1); }, 300000).unref();

if (mode === 'host') {
  const room = await client.create('captive', {
    name, maxPlayers: 2, properties: JSON.parse(props || '{}'), lobbyProperties: ['RoomCode', 'IsVisible', 'Impostors'],
  });
  room.onMessage('*', () => {});
  room.onLeave(() => quit(0));
  console.log(`hosted ${room.roomId}`);
  process.stdin.resume();
  process.stdin.on('end', async () => { await room.leave(); quit(0); });
} else if (mode === 'watch') {
  const lobby = await client.joinOrCreate('lobby');
  const check = (listing) => {
    if (listing?.metadata?.name === name) { console.log(`seen ${JSON.stringify(listing)}`); quit(0); }
  };
  lobby.onMessage('rooms', (rooms) => rooms.forEach(check));
  lobby.onMessage('+', ([, listing]) => check(listing));
  lobby.onMessage('-', () => {});
  lobby.onLeave(() => { console.log('the lobby closed'); quit(1); });
} else {
  console.error('usage: jsclient.mjs host|watch URL NAME [PROPERTIES_JSON]');
  process.exit(2);
}
