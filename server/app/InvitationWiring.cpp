/*
 * Joins the invitation checks to the social network and the push service, and counts the outcomes.
 * The constructor builds the checked sink from callbacks, and Sink wraps it with the counters. The
 * callbacks hold plain pointers, so both services must outlive any sink handed out.
 */
#include "server/app/InvitationWiring.h"

#include <cctype>

#include "server/app/SocialPart.h"
#include "server/push/PushService.h"
#include "server/social/SocialService.h"

namespace tp::server {
namespace {

std::optional<int64_t> SocialId(const std::string& s) {
    // At most 18 digits always fit an int64_t, whose largest value has 19, so stoll below cannot
    // overflow.
    if (s.empty() || s.size() > 18) return std::nullopt;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::stoll(s);
}

}  // namespace

InvitationWiring::InvitationWiring(social::SocialService* social, push::PushService* push,
                                   int perMinute) {
    // Leaves checked_ empty, which Sink reads as the sign to refuse everything.
    if (!social || !push) return;
    web::InvitationChecks c;
    c.sender = TokenSocialId(*social);
    c.friends = [social](const std::string& a, const std::string& b) {
        const auto x = SocialId(a), y = SocialId(b);
        // An id that does not parse counts as no friend, and the social network is not asked.
        return x && y && social->AreFriends(*x, *y);
    };
    c.deliver = [push](const web::Invitation& inv) {
        return push->SendToTag(inv.tagName, inv.tag,
                               {inv.message, std::to_string(inv.purpose), inv.data});
    };
    c.perMinute = perMinute;
    checked_ = web::MakeCheckedInvitationSink(std::move(c));
}

web::InvitationSink InvitationWiring::Sink() {
    // The sink shares ownership of the counters, so it can go on counting after this object is
    // gone.
    auto counters = counters_;
    if (!checked_)
        return [counters](const web::InvitationRequest&) {
            ++counters->refused;
            return web::InvitationAnswer{
                503, "the social network or the push service is not running; nothing was sent", 0};
        };
    return [checked = checked_, counters](const web::InvitationRequest& r) {
        web::InvitationAnswer a = checked(r);
        // Only status 200 counts as sent; any other answer counts as refused.
        ++(a.status == 200 ? counters->sent : counters->refused);
        return a;
    };
}

std::map<std::string, double> InvitationWiring::Figures() const {
    return {{"sent", static_cast<double>(counters_->sent)},
            {"refused", static_cast<double>(counters_->refused)}};
}

}  // namespace tp::server
