// log.js -- one JSON object a line on stdout; nothing secret is ever passed in.
const LEVELS = { debug: 10, info: 20, warn: 30, error: 40 };

export function createLogger(level = 'info', write = (line) => process.stdout.write(line)) {
  const min = LEVELS[level] ?? LEVELS.info;
  const emit = (lvl, msg, fields) => {
    if (LEVELS[lvl] < min) return;
    write(JSON.stringify({ time: new Date().toISOString(), level: lvl, msg, ...fields }) + '\n');
  };
  return {
    debug: (msg, fields) => emit('debug', msg, fields),
    info: (msg, fields) => emit('info', msg, fields),
    warn: (msg, fields) => emit('warn', msg, fields),
    error: (msg, fields) => emit('error', msg, fields),
    // Start and stop lines, written at every level: tools wait for "listening".
    always: (msg, fields) => write(JSON.stringify({ time: new Date().toISOString(), level: 'info', msg, ...fields }) + '\n'),
    enabled: (lvl) => LEVELS[lvl] >= min,
  };
}
