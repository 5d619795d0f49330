#pragma once

#include <set>

namespace Vinesnap::Framework::Platform {

// The keys the game reacts to, by their virtual key codes.
enum class KeyCode {
    Enter = 13,
    Escape = 27,
    Space = 32,
    Left = 37,
    Right = 39,
    F5 = 116,
};

// The key presses of one update: one entry per key-down, removed by whoever acts on it. The host
// empties it after every update and when the window loses focus, so a press nobody takes is lost.
class PendingKeyPresses {
public:
    void Add(KeyCode key) { keys_.insert(key); }
    // True when the key was pressed and not taken yet; takes it.
    bool Consume(KeyCode key) { return keys_.erase(key) > 0; }
    bool Contains(KeyCode key) const { return keys_.count(key) > 0; }
    bool Empty() const { return keys_.empty(); }
    void Clear() { keys_.clear(); }

private:
    std::set<KeyCode> keys_;
};

} // namespace Vinesnap::Framework::Platform
