// badservice.mjs -- a rooms service that breaks the protocol, for the game client's fault tests.
// It answers the lobby's matchmaking, accepts the socket, sends the join frame, then by MODE:
//   garbage    a frame with an unknown code      oversized  a 2 MiB frame
// Prints "listening PORT".
import http from 'node:http';
import { WebSocketServer } from 'ws';

const mode = process.argv[2];
const server = http.createServer((req, res) => {
  req.resume();
  res.writeHead(200, { 'Content-Type': 'application/json' });
  res.end(JSON.stringify({ sessionId: 's1', room: { roomId: 'r1', processId: 'p1', name: 'lobby' } }));
});
const wss = new WebSocketServer({ server });
wss.on('connection', (ws) => {
  const token = Buffer.from('t1');
  const serializer = Buffer.from('none');
  ws.send(Buffer.concat([Buffer.from([10, token.length]), token, Buffer.from([serializer.length]), serializer]));
  ws.once('message', () => {
    if (mode === 'garbage') ws.send(Buffer.from([99, 1, 2, 3]));
    else if (mode === 'oversized') ws.send(Buffer.alloc(2 << 20, 13));
  });
});
server.listen(0, '127.0.0.1', () => console.log(`listening ${server.address().port}`));
