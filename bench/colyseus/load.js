// Load client for the Colyseus relay room, same shape and figures as teenpatti-loadgen:
//   node load.js --server HOST:PORT --rooms R --clients-per-room K --rate M --seconds S [--workers W] [--server-pid PID]
// Prints: sent= delivered= lost= p50_ms= p99_ms= server_rss_mb=
const { fork } = require("child_process");
const fs = require("fs");

function args() {
  const a = { server: "127.0.0.1:2567", rooms: 10, clientsPerRoom: 5, rate: 2, seconds: 10, workers: 2, serverPid: 0, drain: 3 };
  const v = process.argv.slice(2);
  for (let i = 0; i < v.length; i += 2) {
    const k = v[i].replace(/^--/, "").replace(/-([a-z])/g, (_, c) => c.toUpperCase());
    a[k] = k === "server" ? v[i + 1] : Number(v[i + 1]);
  }
  return a;
}

const now = () => performance.timeOrigin + performance.now();

async function worker() {
  const { Client } = require("colyseus.js");
  const { server, rooms, clientsPerRoom, rate, firstRoom, tag } = JSON.parse(process.env.LOAD_JOB);
  const endpoint = `ws://${server}`;
  const lat = [];
  let sent = 0, delivered = 0, sending = false, over = false;
  const all = [];
  for (let r = firstRoom; r < firstRoom + rooms; r++) {
    const group = `${tag}-${r}`;
    // The first client makes the room; the others then join it.
    const first = await new Client(endpoint).joinOrCreate("relay", { group });
    const rest = await Promise.all(Array.from({ length: clientsPerRoom - 1 }, () => new Client(endpoint).join("relay", { group })));
    for (const room of [first, ...rest]) {
      room.onMessage("load", ([, t]) => { delivered++; lat.push(now() - t); });
      all.push(room);
    }
  }
  process.send({ ready: all.length });
  process.on("message", (m) => {
    if (m.start) {
      sending = true;
      const interval = 1000 / rate;
      for (const room of all) {
        setTimeout(function tick() {
          if (!sending) return;
          room.send("load", now());
          sent++;
          setTimeout(tick, interval);
        }, Math.random() * interval);
      }
    }
    if (m.stop) { sending = false; over = true; }
    if (m.report) {
      process.send({ sent, delivered, lat });
      for (const room of all) room.leave();
      setTimeout(() => process.exit(0), 200);
    }
  });
}

function rssMb(pid) {
  try {
    const m = fs.readFileSync(`/proc/${pid}/status`, "utf8").match(/VmRSS:\s+(\d+)/);
    return m ? (Number(m[1]) / 1024).toFixed(1) : "na";
  } catch { return "na"; }
}

async function main() {
  const a = args();
  const tag = `${process.pid}-${Date.now() % 100000}`;
  const per = Math.ceil(a.rooms / a.workers);
  const kids = [];
  for (let w = 0; w < a.workers; w++) {
    const first = w * per, count = Math.min(per, a.rooms - first);
    if (count <= 0) break;
    kids.push(fork(__filename, ["--worker"], {
      env: { ...process.env, LOAD_JOB: JSON.stringify({ server: a.server, rooms: count, clientsPerRoom: a.clientsPerRoom, rate: a.rate, firstRoom: first, tag }) },
    }));
  }
  const once = (k, key) => new Promise((res) => { const f = (m) => { if (m[key] !== undefined) { k.off("message", f); res(m); } }; k.on("message", f); });
  await Promise.all(kids.map((k) => once(k, "ready")));
  console.error(`colyseus load: ${a.rooms * a.clientsPerRoom} clients in ${a.rooms} rooms; sending for ${a.seconds} s`);
  kids.forEach((k) => k.send({ start: true }));
  await new Promise((r) => setTimeout(r, a.seconds * 1000));
  kids.forEach((k) => k.send({ stop: true }));
  const rss = a.serverPid ? rssMb(a.serverPid) : "na";
  await new Promise((r) => setTimeout(r, a.drain * 1000));
  const reports = await Promise.all(kids.map((k) => { const p = once(k, "sent"); k.send({ report: true }); return p; }));
  let sent = 0, delivered = 0, lat = [];
  for (const r of reports) { sent += r.sent; delivered += r.delivered; lat = lat.concat(r.lat); }
  lat.sort((x, y) => x - y);
  const q = (p) => (lat.length ? lat[Math.min(lat.length - 1, Math.floor(p * (lat.length - 1)))] : 0).toFixed(2);
  const lost = Math.max(0, sent * (a.clientsPerRoom - 1) - delivered);
  console.log(`sent=${sent} delivered=${delivered} lost=${lost} p50_ms=${q(0.5)} p99_ms=${q(0.99)} server_rss_mb=${rss}`);
  process.exit(0);
}

if (process.argv.includes("--worker")) worker(); else main();
