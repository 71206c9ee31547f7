// main.js -- starts the service from the environment; a bad setting or bad content stops it
// with a clear error before it listens.
import { createService } from './app.js';
import { ConfigError, loadConfig } from './config.js';
import { createLogger } from './log.js';
import { ContentError } from './news.js';

let log = createLogger('info');
let service;
try {
  const config = loadConfig();
  log = createLogger(config.logLevel);
  service = createService(config, log);
  const address = await service.listen();
  log.always('listening', {
    host: address.address,
    port: address.port,
    news: service.news.count,
    languages: service.news.languages,
    maintenance: config.maintenance,
    alertTokenSet: config.alertToken !== '',
    feedbackStore: service.store.file,
  });
  if (config.alertToken === '') log.warn('ALERT_TOKEN is not set: every alert request is refused');
} catch (e) {
  const known = e instanceof ConfigError || e instanceof ContentError || e?.code === 'EADDRINUSE';
  log.error(known ? 'cannot start' : 'cannot start: unexpected error', { error: known ? e.message : String(e?.stack || e) });
  process.exit(1);
}

let stopping = false;
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, async () => {
    if (stopping) return;
    stopping = true;
    log.always('stopping', { signal });
    await service.close();
    process.exit(0);
  });
}
