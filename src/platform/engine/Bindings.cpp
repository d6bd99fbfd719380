/*
 * Decides whether a remote call's sender is among those a binding accepts, and gives verdicts
 * readable names.
 */
#include "platform/engine/Bindings.h"

namespace tp::engine {

const char* RemoteVerdictName(RemoteVerdict v) {
    switch (v) {
        case RemoteVerdict::NoReceiver:
            return "no receiver";
        case RemoteVerdict::NotRemote:
            return "not a remote operation";
        case RemoteVerdict::WrongSender:
            return "not accepted from this sender";
        case RemoteVerdict::BadValues:
            return "arguments refused";
        case RemoteVerdict::Failed:
            return "failed";
        case RemoteVerdict::Delivered:
            return "delivered";
    }
    return "?";
}

bool SenderFits(const RemoteSenders& accepted, const RemoteSender& sender,
                std::span<const Value> args) {
    // Actor 0 is nobody, so even an operation open to anyone refuses it.
    if (sender.actorId <= 0) return false;
    if (accepted.kinds & RemoteSenders::kAnyone) return true;
    if ((accepted.kinds & RemoteSenders::kMaster) && sender.isMaster) return true;
    if ((accepted.kinds & RemoteSenders::kOwner) && sender.isOwner) return true;
    // This test comes last because it returns outright. With From::Named(1), args[1] must hold a
    // PlayerRef with the sender's actorId; a missing argument or another type refuses the call.
    if ((accepted.kinds & RemoteSenders::kNamed) && accepted.namedArg >= 0 &&
        static_cast<size_t>(accepted.namedArg) < args.size()) {
        const auto* named = std::get_if<PlayerRef>(&args[static_cast<size_t>(accepted.namedArg)]);
        return named && named->actorId == sender.actorId;
    }
    return false;
}

}  // namespace tp::engine
