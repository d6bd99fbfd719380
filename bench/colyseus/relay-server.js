// Colyseus 0.16 relay server for the side-by-side benchmark: one room kind, "relay",
// whose rooms pass every client message on to the other clients of the room.
//   node relay-server.js [--port 2567] [--host 127.0.0.1] [--max-clients 5]
'use strict';

const { Server, Room } = require('@colyseus/core');
const { WebSocketTransport } = require('@colyseus/ws-transport');

function arg(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const port = Number(arg('--port', 2567));
const host = arg('--host', '127.0.0.1');
const maxClients = Number(arg('--max-clients', 5));

class RelayRoom extends Room {
  onCreate() {
    this.maxClients = maxClients;
    // No synchronised state: a patch timer per room would only spend CPU on empty ticks.
    this.patchRate = null;
    this.onMessage('*', (client, type, message) => {
      this.broadcast(type, message, { except: client });
    });
  }
}

const transport = new WebSocketTransport({
  // The transport's default of 4 KB would cut off larger game messages; match the relay's frame cap.
  maxPayload: 64 * 1024,
});

const gameServer = new Server({ transport, greet: false });
gameServer.define('relay', RelayRoom);

gameServer.listen(port, host).then(() => {
  process.stderr.write(`colyseus relay: pid ${process.pid} listening on ${host}:${port}\n`);
});
