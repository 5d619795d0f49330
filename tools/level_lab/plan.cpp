/*
 * Turns the text of a plan into the moves and tick windows that the solver and the player run
 * through. Parse strips comments, splits each line into words and picks the move by its first
 * word, while ReadWindow reads the word after the @. Number and Whole do the number reading for
 * both. A line that does not fit throws with its line number, so a plan is returned only when
 * every line has been read.
 */
#include "plan.hpp"

#include <charconv>
#include <sstream>
#include <stdexcept>

namespace Vinesnap::LevelLab {

namespace {

// The whole word has to be used up: "12x" is refused rather than read as 12, and so are an empty
// word and a value out of range.
float Number(const std::string& word, int line) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        throw std::runtime_error("plan line " + std::to_string(line) + ": '" + word + "' is not a number");
    }
    return value;
}

// Same rule as Number, so "1.5" is refused. std::from_chars accepts a minus sign but no plus,
// which is why ReadWindow takes the plus off first.
int Whole(const std::string& word, int line) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        throw std::runtime_error("plan line " + std::to_string(line) + ": '" + word + "' is not a whole number");
    }
    return value;
}

// Peels the window from the outside in: plus, then step, then range. "+10..+30/5" sets Relative,
// leaves "10..+30" with step 5, and ends as From 10, To 30. A single tick "40" gives From and To
// 40 and step 1.
void ReadWindow(std::string text, PlannedMove& move, int line) {
    if (!text.empty() && text[0] == '+') {
        move.Relative = true;
        text.erase(0, 1);
    }
    std::string step = "1";
    if (const auto slash = text.find('/'); slash != std::string::npos) {
        step = text.substr(slash + 1);
        text.resize(slash);
    }
    if (const auto dots = text.find(".."); dots != std::string::npos) {
        std::string to = text.substr(dots + 2);
        // The plus may be repeated before the end of the range, but it is only decoration: the
        // leading one alone makes the window relative.
        if (!to.empty() && to[0] == '+') {
            to.erase(0, 1);
        }
        move.From = Whole(text.substr(0, dots), line);
        move.To = Whole(to, line);
    } else {
        move.From = move.To = Whole(text, line);
    }
    // The search advances by Step until it passes To, so a step of 0 would never end; 0 and
    // negative steps become 1.
    move.Step = std::max(1, Whole(step, line));
    if (move.To < move.From) {
        throw std::runtime_error("plan line " + std::to_string(line) + ": the window ends before it starts");
    }
}

} // namespace

Plan Plan::Parse(std::string_view text) {
    Plan plan;
    std::istringstream lines{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so that errors name the line as an
        // editor shows it.
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.resize(hash);
        }
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
        if (words.empty()) {
            continue;
        }
        // May stand anywhere among the moves; the last one wins.
        if (words[0] == "ticks" && words.size() == 2) {
            plan.MaxTicks = Whole(words[1], number);
            continue;
        }
        std::size_t at = 0;
        while (at < words.size() && words[at] != "@") {
            ++at;
        }
        // The @ must be the last word but one, so a window written with spaces is refused. Without
        // an @, the index stops at words.size() and this test fails as well.
        if (at + 2 != words.size()) {
            throw std::runtime_error("plan line " + std::to_string(number) + ": a move ends with '@ <window>'");
        }
        const std::vector<std::string> args(words.begin() + 1, words.begin() + static_cast<long>(at));
        PlannedMove planned;
        Move& move = planned.Template;
        const std::string& kind = words[0];
        // Each branch calls this before it indexes args, since the number of values is checked
        // nowhere else; a new kind of move must do the same.
        const auto need = [&](std::size_t low, std::size_t high) {
            if (args.size() < low || args.size() > high) {
                throw std::runtime_error("plan line " + std::to_string(number) + ": wrong number of values for " +
                                         kind);
            }
        };
        if (kind == "cut") {
            need(1, 1);
            move.Kind = MoveKind::CutRope;
            move.Index = Whole(args[0], number);
        } else if (kind == "connector") {
            need(0, 0);
            move.Kind = MoveKind::CutConnector;
        } else if (kind == "tap") {
            need(2, 3);
            move.Kind = MoveKind::TapPoint;
            move.From = {Number(args[0], number), Number(args[1], number)};
            // Without a hold value the press lasts one tick, as for tapcandy and swipe.
            move.HoldTicks = args.size() > 2 ? Whole(args[2], number) : 1;
        } else if (kind == "tapcandy") {
            need(1, 2);
            move.Kind = MoveKind::TapCandy;
            move.Index = Whole(args[0], number);
            move.HoldTicks = args.size() > 1 ? Whole(args[1], number) : 1;
        } else if (kind == "swipe") {
            need(4, 5);
            move.Kind = MoveKind::Swipe;
            move.From = {Number(args[0], number), Number(args[1], number)};
            move.To = {Number(args[2], number), Number(args[3], number)};
            move.HoldTicks = args.size() > 4 ? Whole(args[4], number) : 1;
        } else if (kind == "hold") {
            need(3, 3);
            move.Kind = MoveKind::Hold;
            move.From = {Number(args[0], number), Number(args[1], number)};
            move.HoldTicks = Whole(args[2], number);
        } else if (kind == "wind") {
            need(2, 2);
            move.Kind = MoveKind::Wind;
            move.Index = Whole(args[0], number);
            move.Turns = Number(args[1], number);
        } else {
            throw std::runtime_error("plan line " + std::to_string(number) + ": no move '" + kind + "'");
        }
        ReadWindow(words.back(), planned, number);
        plan.Moves.push_back(planned);
    }
    return plan;
}

} // namespace Vinesnap::LevelLab
