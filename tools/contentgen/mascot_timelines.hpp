// The mascot's motions as pose curves: one function of time per action. The classic sheets sample
// them at the sheet's frame times; the skins' Flash-XML tracks sample the same curves.
#pragma once

#include "mascot_rig.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Vinesnap::ContentGen::Mascot {

struct Motion {
    std::string name;
    double duration = 0; // seconds
    bool loops = false;  // the pose at `duration` equals the pose at 0
    std::function<Pose(double t)> pose;
};

enum class GreetDirection { Front, Left, Right, Up, Down };

Motion Idle();         // breathing loop
Motion IdleLook();     // looks left and right
Motion Hop();          // one little hop from rest to rest
Motion MouthOpening(); // opens wide for a candy, ends wide open
Motion MouthClosing(); // from wide open to a closed, full-cheeked mouth
Motion Chew();         // chewing loop from that closed mouth
Motion AfterClosing(); // the candy went by: a pout and a sigh, back to rest
Motion Excited();      // a star: a jump with arms up
Motion Greeting(GreetDirection direction);
Motion Sad();             // droops and cries, ends holding the sad pose
Motion FallAsleep();      // from rest to the sleeping pose
Motion Yawn();            // yawns, then falls asleep (ends as FallAsleep ends)
Motion Sleeping();        // breathing asleep, a loop
Motion XmasGreeting();    // rings a bell in a scarf
Motion XmasShiver();      // shivers and breathes warm air in a scarf
Motion XmasSnowflake();   // catches a snowflake on its tongue in a scarf
Motion JanuaryGreeting(); // a winter hat drops on its head, then it waves; ends at rest with the hat
Motion Curious();         // looks up and scratches its head
Motion Giggle();          // ticklish giggle when tapped

// Several motions one after another (their times add up).
Motion Sequence(std::string name, std::vector<Motion> parts, bool loops = false);
// A motion played n times in a row.
Motion Repeat(const Motion& motion, int times);

} // namespace Vinesnap::ContentGen::Mascot
