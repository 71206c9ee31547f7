// rateLimiter.js -- at most `limit` events per address in each fixed window of time.
export class RateLimiter {
  constructor(limit, windowMs, now = () => Date.now()) {
    this.limit = limit;
    this.windowMs = windowMs;
    this.now = now;
    this.windows = new Map(); // address -> { start, count }
  }

  // Counts one event; false when the address is over its limit (the event is not counted).
  take(address) {
    if (this.limit <= 0) return true;
    const t = this.now();
    let w = this.windows.get(address);
    if (!w || t - w.start >= this.windowMs) {
      // Old windows go on the next new one, so the map holds only recently active addresses.
      if (this.windows.size > 10000) this.prune(t);
      w = { start: t, count: 0 };
      this.windows.set(address, w);
    }
    if (w.count >= this.limit) return false;
    w.count += 1;
    return true;
  }

  prune(t) {
    for (const [a, w] of this.windows) if (t - w.start >= this.windowMs) this.windows.delete(a);
  }
}
