// Load client for the Colyseus relay room, measuring the same figures as teenpatti-loadgen.
//   node loadgen.js --server HOST:PORT --rooms R --clients-per-room K --rate M --seconds S
//                   (rate 0: idle clients in their rooms)
//                   [--workers W] [--drain 3] [--server-pid PID]
// Prints one line: sent= delivered= lost= p50_ms= p99_ms= server_rss_mb= and exits 0;
// exits 1 when the rooms cannot be set up. The rooms are split over W child processes so
// that the clients' own event loops stay far from saturation; each room lives wholly in one
// process. A second line on stderr tells how busy the client processes were.
'use strict';

const { fork } = require('child_process');
const fs = require('fs');

function arg(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

// Latency histogram in 10 microsecond buckets up to 5 s, as the C++ tool keeps it.
const BUCKET_NS = 10000n;
const BUCKETS = 500001;

function quantile(buckets, q) {
  let total = 0;
  for (const b of buckets) total += b;
  if (total === 0) return 0;
  const want = Math.floor(q * (total - 1)) + 1;
  let seen = 0;
  for (let i = 0; i < buckets.length; ++i) {
    seen += buckets[i];
    if (seen >= want) return ((i + 1) * Number(BUCKET_NS)) / 1e6;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Worker: the clients of a slice of the rooms.

function runWorker() {
  const { Client } = require('colyseus.js');

  let cfg = null;
  const rooms = []; // per room: the K joined Room objects
  const timers = [];
  const latency = new Float64Array(BUCKETS);
  let sent = 0;
  let delivered = 0;
  let sending = false;
  let over = false;
  let lostConnections = 0;
  let cpuStart = null;
  let wallStart = 0n;
  let cpuUsed = null;
  let wallUsed = 0n;
  // How late a 5 ms ticker fires: a busy client process would show it here first.
  const lateness = [];
  let lagTimer = null;

  function onReceipt(message) {
    ++delivered;
    const ns = process.hrtime.bigint() - BigInt(message[0]);
    let b = ns / BUCKET_NS;
    if (b < 0n) b = 0n;
    latency[b >= BigInt(BUCKETS - 1) ? BUCKETS - 1 : Number(b)]++;
  }

  function watch(room) {
    room.onMessage('load', onReceipt);
    room.onLeave((code) => {
      if (!over) {
        ++lostConnections;
        process.stderr.write(`colyseus loadgen: connection lost (code ${code})\n`);
      }
    });
    return room;
  }

  async function setupRoom(client) {
    const first = watch(await client.create('relay', {}));
    const members = [first];
    const joins = [];
    for (let s = 1; s < cfg.perRoom; ++s) joins.push(client.joinById(first.roomId).then(watch));
    members.push(...(await Promise.all(joins)));
    rooms.push(members);
  }

  async function setup() {
    const client = new Client(`ws://${cfg.server}`);
    // A few rooms at a time, so the server's accept queue is not overrun.
    let next = 0;
    const lanes = [];
    for (let l = 0; l < 10; ++l) {
      lanes.push((async () => {
        while (next < cfg.roomCount) {
          ++next;
          await setupRoom(client);
        }
      })());
    }
    await Promise.all(lanes);
  }

  function startSending() {
    const intervalMs = 1000 / cfg.rate;
    cpuStart = process.cpuUsage();
    wallStart = process.hrtime.bigint();
    let due = performance.now() + 5;
    lagTimer = setInterval(() => {
      const now = performance.now();
      lateness.push(Math.max(0, now - due));
      due = now + 5;
    }, 5);
    sending = true;
    // Rate 0: idle clients, kept in their rooms and sending nothing.
    if (!(cfg.rate > 0)) return;
    for (const members of rooms) {
      for (const room of members) {
        const slot = timers.length;
        // A random phase, so the clients do not all send in the same instant.
        let next = performance.now() + intervalMs * Math.random();
        const tick = () => {
          if (!sending) return;
          room.send('load', [process.hrtime.bigint().toString(), 1]);
          ++sent;
          next += intervalMs;
          timers[slot] = setTimeout(tick, Math.max(0, next - performance.now()));
        };
        timers.push(setTimeout(tick, Math.max(0, next - performance.now())));
      }
    }
  }

  function stopSending() {
    sending = false;
    for (const t of timers) clearTimeout(t);
    timers.length = 0;
    cpuUsed = process.cpuUsage(cpuStart);
    wallUsed = process.hrtime.bigint() - wallStart;
    clearInterval(lagTimer);
  }

  function report() {
    over = true;
    const sparse = [];
    for (let i = 0; i < BUCKETS; ++i) if (latency[i]) sparse.push([i, latency[i]]);
    const wallUs = Number(wallUsed) / 1000;
    process.send({
      kind: 'report',
      sent,
      delivered,
      lostConnections,
      latency: sparse,
      cpuPercent: cpuUsed && wallUs > 0 ? (100 * (cpuUsed.user + cpuUsed.system)) / wallUs : 0,
      loopDelayP99Ms: lateness.length ? lateness.sort((a, b) => a - b)[Math.floor(0.99 * (lateness.length - 1))] : 0,
      loopDelayMaxMs: lateness.length ? lateness[lateness.length - 1] : 0,
    }, () => {
      for (const members of rooms) for (const room of members) room.leave(true).catch(() => {});
      setTimeout(() => process.exit(0), 500);
    });
  }

  process.on('message', (m) => {
    if (m.kind === 'setup') {
      cfg = m;
      setup().then(
        () => process.send({ kind: 'ready', clients: rooms.length * cfg.perRoom }),
        (e) => process.send({ kind: 'failed', error: String(e && e.message ? e.message : e) }),
      );
    } else if (m.kind === 'start') {
      startSending();
    } else if (m.kind === 'stop') {
      stopSending();
      process.send({ kind: 'stopped' });
    } else if (m.kind === 'report') {
      report();
    }
  });
  process.on('disconnect', () => process.exit(0));
}

// ---------------------------------------------------------------------------------------
// Driver.

// The pid of the local process listening on the TCP port, or 0.
function listenerPid(port) {
  const inodes = new Set();
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6']) {
    let text = '';
    try { text = fs.readFileSync(table, 'utf8'); } catch { continue; }
    for (const line of text.split('\n').slice(1)) {
      const f = line.trim().split(/\s+/);
      if (f.length < 10 || f[3] !== '0A') continue;
      const local = f[1];
      if (parseInt(local.slice(local.lastIndexOf(':') + 1), 16) === port) inodes.add(`socket:[${f[9]}]`);
    }
  }
  if (inodes.size === 0) return 0;
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    let fds;
    try { fds = fs.readdirSync(`/proc/${pid}/fd`); } catch { continue; }
    for (const fd of fds) {
      try {
        if (inodes.has(fs.readlinkSync(`/proc/${pid}/fd/${fd}`))) return Number(pid);
      } catch { /* gone */ }
    }
  }
  return 0;
}

function rssMb(pid) {
  try {
    const m = /VmRSS:\s+(\d+)\s+kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
    return m ? Number(m[1]) / 1024 : -1;
  } catch {
    return -1;
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function runDriver() {
  const server = arg('--server', '127.0.0.1:2567');
  const rooms = Number(arg('--rooms', 10));
  const perRoom = Number(arg('--clients-per-room', 5));
  const rate = Number(arg('--rate', 2));
  const seconds = Number(arg('--seconds', 10));
  const drain = Number(arg('--drain', 3));
  const workerCount = Math.max(1, Math.min(Number(arg('--workers', 4)), rooms));
  const host = server.slice(0, server.lastIndexOf(':'));
  const port = Number(server.slice(server.lastIndexOf(':') + 1));
  if (!host || !port || perRoom < 2 || !(rate >= 0)) {
    process.stderr.write('colyseus loadgen: bad arguments\n');
    process.exit(2);
  }
  const local = host === '127.0.0.1' || host === 'localhost';
  const serverPid = Number(arg('--server-pid', 0)) || (local ? listenerPid(port) : 0);

  const workers = [];
  for (let w = 0; w < workerCount; ++w) {
    const roomCount = Math.floor(rooms / workerCount) + (w < rooms % workerCount ? 1 : 0);
    const child = fork(__filename, ['--worker'], { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
    workers.push({ child, roomCount });
  }
  const waitAll = (kind) => Promise.all(workers.map(({ child }) => new Promise((resolve, reject) => {
    const on = (m) => {
      if (m.kind === kind) { child.off('message', on); resolve(m); }
      else if (m.kind === 'failed') { child.off('message', on); reject(new Error(m.error)); }
    };
    child.on('message', on);
    child.once('exit', (code) => reject(new Error(`worker exited with ${code}`)));
  })));

  const setupStart = Date.now();
  const ready = waitAll('ready');
  for (const { child, roomCount } of workers) child.send({ kind: 'setup', server, roomCount, perRoom, rate });
  const setupTimeout = setTimeout(() => {
    process.stderr.write('colyseus loadgen: rooms not set up within 180 s\n');
    process.exit(1);
  }, 180000);
  try {
    await ready;
  } catch (e) {
    process.stderr.write(`colyseus loadgen: set-up failed: ${e.message}\n`);
    for (const { child } of workers) child.kill();
    process.exit(1);
  }
  clearTimeout(setupTimeout);
  process.stderr.write(`colyseus loadgen: ${rooms * perRoom} clients in ${rooms} rooms after ${((Date.now() - setupStart) / 1000).toFixed(1)} s; sending for ${seconds} s\n`);

  for (const { child } of workers) child.send({ kind: 'start' });
  await sleep(seconds * 1000);
  const stopped = waitAll('stopped');
  for (const { child } of workers) child.send({ kind: 'stop' });
  await stopped;
  const rss = serverPid ? rssMb(serverPid) : -1;
  await sleep(drain * 1000);

  const reports = waitAll('report');
  for (const { child } of workers) child.send({ kind: 'report' });
  const all = await reports;

  let sent = 0;
  let delivered = 0;
  let lostConnections = 0;
  const latency = new Float64Array(BUCKETS);
  for (const r of all) {
    sent += r.sent;
    delivered += r.delivered;
    lostConnections += r.lostConnections;
    for (const [i, n] of r.latency) latency[i] += n;
  }
  const expected = sent * (perRoom - 1);
  const lost = expected > delivered ? expected - delivered : 0;
  const cpu = all.map((r) => r.cpuPercent.toFixed(0)).join(',');
  const loopP99 = Math.max(...all.map((r) => r.loopDelayP99Ms));
  const loopMax = Math.max(...all.map((r) => r.loopDelayMaxMs));
  process.stderr.write(`colyseus loadgen: ${workerCount} client processes, cpu_percent=${cpu} loop_delay_p99_ms=${loopP99.toFixed(2)} loop_delay_max_ms=${loopMax.toFixed(2)} lost_connections=${lostConnections}\n`);
  process.stdout.write(`sent=${sent} delivered=${delivered} lost=${lost} p50_ms=${quantile(latency, 0.5).toFixed(2)} p99_ms=${quantile(latency, 0.99).toFixed(2)} server_rss_mb=${rss >= 0 ? rss.toFixed(1) : 'na'}\n`);
  // Reap the client processes first, so their CPU time counts towards this process's children.
  await Promise.race([
    Promise.all(workers.map(({ child }) => (child.exitCode !== null ? null : new Promise((r) => child.once('exit', r))))),
    sleep(5000),
  ]);
  process.exit(0);
}

if (process.argv.includes('--worker')) runWorker();
else runDriver();
