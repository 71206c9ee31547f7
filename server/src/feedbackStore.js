// feedbackStore.js -- the players' messages in SQLite. Each insert is committed before the
// answer goes out, so a message that was answered 200 survives the process being killed.
import fs from 'node:fs';
import path from 'node:path';
import Database from 'better-sqlite3';

export class FeedbackStore {
  constructor(dataDir, { sync = 'normal' } = {}) {
    fs.mkdirSync(dataDir, { recursive: true, mode: 0o700 });
    this.file = path.join(dataDir, 'feedback.sqlite');
    this.db = new Database(this.file);
    // WAL: a commit is a single append to the log; "normal" syncs at checkpoints, which keeps
    // every commit through a crash of the process (not of the machine: "full" covers that).
    this.db.pragma('journal_mode = WAL');
    this.db.pragma(`synchronous = ${sync === 'full' ? 'FULL' : 'NORMAL'}`);
    this.db.pragma('busy_timeout = 2000');
    this.db.exec(`CREATE TABLE IF NOT EXISTS feedback (
      id INTEGER PRIMARY KEY,
      received_at TEXT NOT NULL,
      message TEXT NOT NULL
    )`);
    this.insert = this.db.prepare('INSERT INTO feedback (received_at, message) VALUES (?, ?)');
    this.countStmt = this.db.prepare('SELECT COUNT(*) AS n FROM feedback');
    this.allStmt = this.db.prepare('SELECT id, received_at AS receivedAt, message FROM feedback ORDER BY id');
  }

  add(message, receivedAt = new Date()) {
    return Number(this.insert.run(receivedAt.toISOString(), message).lastInsertRowid);
  }

  count() {
    return this.countStmt.get().n;
  }

  all() {
    return this.allStmt.all();
  }

  close() {
    if (this.db.open) this.db.close();
  }
}
