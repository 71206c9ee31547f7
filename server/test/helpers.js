// helpers.js -- a service on a loopback port for one test, and a tiny form client.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createService } from '../src/app.js';
import { loadConfig, SERVER_ROOT } from '../src/config.js';
import { createLogger } from '../src/log.js';

export const TOKEN = 'a3f1c2d4e5b60718293a4b5c6d7e8f9012345678';

export function tempDir(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'captive-service-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// An in-process service; `lines` collects its log lines as parsed objects.
export async function startService(t, env = {}) {
  const dataDir = env.DATA_DIR ?? tempDir(t);
  // One process holds one rooms engine: in-process services leave the rooms out.
  const config = loadConfig({ PORT: '0', DATA_DIR: dataDir, ALERT_TOKEN: TOKEN, ROOMS: 'off', ...env });
  const raw = [];
  const log = createLogger(config.logLevel, (line) => raw.push(line));
  const service = createService(config, log);
  const { port } = await service.listen();
  t.after(() => service.close());
  return { service, config, base: `http://127.0.0.1:${port}`, raw, dataDir };
}

export function postForm(url, fields, headers = {}) {
  const body = typeof fields === 'string' ? fields : new URLSearchParams(fields).toString();
  return fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded', ...headers },
    body,
  });
}

// The service as `make server` runs it, in its own process; resolves once it listens.
export function spawnService(t, env) {
  const child = spawn(process.execPath, [path.join(SERVER_ROOT, 'src/main.js')], {
    env: { ...process.env, PORT: '0', ALERT_TOKEN: TOKEN, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  t.after(() => child.kill('SIGKILL'));
  let out = '';
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal, out })));
  const listening = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no start within 10 s: ${out}`)), 10000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/"msg":"listening".*?"port":(\d+)/);
      if (m) {
        clearTimeout(timer);
        resolve(`http://127.0.0.1:${m[1]}`);
      }
    });
    child.on('exit', () => {
      clearTimeout(timer);
      reject(new Error(`exited before listening: ${out}`));
    });
  });
  listening.catch(() => {}); // a test that expects the exit never awaits it
  return { child, listening, exited };
}
