// A Colyseus relay room: every message is relayed to the other clients of the room with the
// sender's session id, as the Teen Patti relay does with "to the others".
const { Server, Room } = require("@colyseus/core");
const { WebSocketTransport } = require("@colyseus/ws-transport");

class RelayRoom extends Room {
  onCreate() {
    this.maxClients = 5;
    this.onMessage("*", (client, type, message) => {
      this.broadcast(type, [client.sessionId, message], { except: client });
    });
  }
}

const port = Number(process.env.PORT || 2567);
// The transport's default maxPayload is 4 KB; the relay's frames may reach 64 KiB.
const transport = new WebSocketTransport({ maxPayload: 64 * 1024, pingInterval: 3000, pingMaxRetries: 3 });
const gameServer = new Server({ transport, greet: false });
gameServer.define("relay", RelayRoom).filterBy(["group"]);
gameServer.listen(port).then(() => console.error(`colyseus relay on ${port}`));
