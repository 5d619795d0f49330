#pragma once

#include <cstdint>

namespace Vinesnap::GameMain {

class BambooTube;
class CandyContext;
class Sock;

enum class CandyTransportKind {
    Tube = 0,
    Sock = 1,
};

// One trip of a candy through a sock or a bamboo tube. A plain value; the lifecycle recognises the
// record it was hidden with by its serial number, so a stale copy cannot end a later trip.
struct CandyTransportSession {
    CandyContext* candy = nullptr;
    BambooTube* tube = nullptr;
    // The exit sock.
    GameMain::Sock* sock = nullptr;
    CandyTransportKind kind = CandyTransportKind::Tube;
    // The speed the candy leaves with.
    float speed = 0.0f;
    std::uint64_t serial = 0;

    static CandyTransportSession ForSock(CandyContext* candy, GameMain::Sock* exitSock, float speed);
    static CandyTransportSession ForTube(CandyContext* candy, BambooTube* tube);
};

} // namespace Vinesnap::GameMain
