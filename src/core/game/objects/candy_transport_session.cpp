/*
 * Builds the record of one trip through a sock or a tube and stamps it with a fresh serial, by
 * which CandyLifecycle tells one trip from another.
 */
#include "core/game/objects/candy_transport_session.hpp"

namespace Vinesnap::GameMain {

namespace {

std::uint64_t NextSerial() {
    static std::uint64_t last = 0;
    // Both factories draw from this one counter, and the first serial is 1.
    return ++last;
}

} // namespace

CandyTransportSession CandyTransportSession::ForSock(CandyContext* candy, GameMain::Sock* exitSock, float speed) {
    CandyTransportSession session;
    session.candy = candy;
    session.sock = exitSock;
    session.kind = CandyTransportKind::Sock;
    session.speed = speed;
    session.serial = NextSerial();
    return session;
}

CandyTransportSession CandyTransportSession::ForTube(CandyContext* candy, BambooTube* tube) {
    CandyTransportSession session;
    session.candy = candy;
    session.tube = tube;
    session.kind = CandyTransportKind::Tube;
    session.serial = NextSerial();
    return session;
}

} // namespace Vinesnap::GameMain
