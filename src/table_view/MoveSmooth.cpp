#include "table_view/MoveSmooth.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/Time.h"

namespace tp {

using engine::GameObject;
using engine::Vec3;

namespace {

// Places on the ring, in order: the user, then seats 0 to 3.
int RingIndex(int code) {
    if (code == 10) return 0;
    return code >= 0 && code <= 3 ? code + 1 : -1;
}

int CodeAt(int ring) {
    return ring == 0 ? 10 : ring - 1;
}

}  // namespace

void MoveSmooth::BindOperations(engine::OpTable<MoveSmooth>& ops) {
    ops.Bind("MoveLocation", &MoveSmooth::MoveLocation);
}

void MoveSmooth::OnEnable() {
    // Placed once the scene has set the anchors (a component is enabled as it is added).
    if (placed_ || UserTransform == nullptr) return;
    placed_ = true;
    if (UserTransform != nullptr) UserTransform->transform.SetPosition(kUserPlace);
    GameObject* seats[4] = {Player0Trans, Player1Trans, Player2Trans, Player3Trans};
    for (size_t s = 0; s < 4; ++s)
        if (seats[s] != nullptr) seats[s]->transform.SetPosition(kSeatPlaces[s]);
    current_posi = 10;
    PlaceAt(10);
}

GameObject* MoveSmooth::Anchor(int code) const {
    switch (code) {
        case 10:
            return UserTransform;
        case 0:
            return Player0Trans;
        case 1:
            return Player1Trans;
        case 2:
            return Player2Trans;
        case 3:
            return Player3Trans;
        default:
            return nullptr;
    }
}

void MoveSmooth::PlaceAt(int code) {
    GameObject* anchor = Anchor(code);
    if (anchor == nullptr) return;
    isstartPosi = false;
    isCheck = false;
    current_posi = code;
    gameObject().transform.SetPosition(anchor->transform.position());
    Look();
}

void MoveSmooth::Look() {
    if (target != nullptr) gameObject().transform.LookAt(target->transform.position());
}

void MoveSmooth::StartLeg(const Vec3& from, GameObject* to) {
    if (startMarker != nullptr) startMarker->transform.SetPosition(from);
    endMarker = to;
    startTime = engine::Time::time();
    journeyLength = engine::Length(to->transform.position() - from);
    isstartPosi = true;
}

int MoveSmooth::NearestPlace() const {
    const Vec3 here = gameObject().transform.position();
    int best = current_posi;
    float bestDistance = -1;
    for (int code : {10, 0, 1, 2, 3}) {
        GameObject* a = Anchor(code);
        if (a == nullptr) continue;
        const float d = engine::Length(a->transform.position() - here);
        if (bestDistance < 0 || d < bestDistance) best = code, bestDistance = d;
    }
    return best;
}

void MoveSmooth::MoveLocation(int p) {
    if (p == current_posi) return;
    // A move asked while the camera is on its way starts from the place it is nearest, so
    // the way round the ring never cuts across the table.
    const int from = RingIndex(isstartPosi ? NearestPlace() : current_posi), to = RingIndex(p);
    if (to < 0 || Anchor(p) == nullptr) return;
    // Two steps apart either way round the ring of five: through the place between them.
    int middle = -1;
    if (from >= 0) {
        const int ahead = (to - from + 5) % 5;
        if (ahead == 2) middle = (from + 1) % 5;
        if (ahead == 3) middle = (from + 4) % 5;
    }
    GameObject* mid = middle >= 0 ? Anchor(CodeAt(middle)) : nullptr;
    FinalPointTrans = Anchor(p);
    // From where the camera is now: a move asked mid-way starts there, with no jump.
    const Vec3 here = gameObject().transform.position();
    isCheck = mid != nullptr;
    speed = isCheck ? kTwoLegSpeed : kStraightSpeed;
    StartLeg(here, isCheck ? mid : FinalPointTrans);
    current_posi = p;
}

void MoveSmooth::Update() {
    if (!isstartPosi || endMarker == nullptr) return;
    const Vec3 from = startMarker != nullptr ? startMarker->transform.position()
                                             : gameObject().transform.position();
    const Vec3 to = endMarker->transform.position();
    const float done =
        journeyLength > 1e-4f ? (engine::Time::time() - startTime) * speed / journeyLength : 1.0f;
    gameObject().transform.SetPosition(engine::Lerp(from, to, std::clamp(done, 0.0f, 1.0f)));
    Look();
    if (isCheck) {
        if (engine::Length(gameObject().transform.position() - to) < 1.0f &&
            FinalPointTrans != nullptr) {
            isCheck = false;
            StartLeg(gameObject().transform.position(), FinalPointTrans);
        }
        return;
    }
    if (done >= 1.0f) isstartPosi = false;
}

}  // namespace tp
