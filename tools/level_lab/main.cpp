// vinesnap-level-lab: the level author's bench. It plays level files headless exactly as the
// replay harness does and helps find and keep their solutions.
//
//   vinesnap-level-lab trace <level.xml> <script.replay> [--every N]
//       plays a script and prints the candies, hooks and stars every N ticks (level units)
//   vinesnap-level-lab play <level.xml> <plan> [--every N] [--out script]
//       plays the plan's moves at the first tick of each window and traces the play
//   vinesnap-level-lab solve <level.xml> <plan> [--jobs J] [--out script] [--stars K] [--most K]
//                            [--forecast] [--top N] [--comment TEXT]
//       tries every combination of the plan's windows, lists the winning ones (most stars, then
//       quickest first) and writes the best as a replay script; --stars K keeps only wins with at
//       least K stars, --most K only those with at most K (a plain win that misses a star);
//       --forecast counts the stars the candies pass through as the level file places them, for
//       levels whose stars the scene does not collect yet; --catch H takes the trials in which
//       hook H caught the candy as the goal (to tune one stage of a level)
//
// Plans are described in plan.hpp.

#include "guided_play.hpp"
#include "plan.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Vinesnap::LevelLab;
using Vinesnap::GameMain::ReplayOutcome;
using Vinesnap::GameMain::ReplayScript;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("Could not read " + path);
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Options {
    int Every = 20;
    int Jobs = 8;
    int MinStars = 0;
    int MaxStars = 3;
    int Top = 10;
    // With a hook index: the trials in which that hook caught the candy count as the goal.
    int Catch = -1;
    bool Forecast = false;
    std::string Out;
    std::string Comment;
};

Options ReadOptions(int argc, char** argv, int first) {
    Options options;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::runtime_error(arg + " wants a value");
            }
            return argv[++i];
        };
        if (arg == "--every") {
            options.Every = std::stoi(value());
        } else if (arg == "--jobs") {
            options.Jobs = std::max(1, std::stoi(value()));
        } else if (arg == "--stars") {
            options.MinStars = std::stoi(value());
        } else if (arg == "--most") {
            options.MaxStars = std::stoi(value());
        } else if (arg == "--top") {
            options.Top = std::stoi(value());
        } else if (arg == "--catch") {
            options.Catch = std::stoi(value());
        } else if (arg == "--forecast") {
            options.Forecast = true;
        } else if (arg == "--out") {
            options.Out = value();
        } else if (arg == "--comment") {
            options.Comment = value();
        } else {
            throw std::runtime_error("unknown option " + arg);
        }
    }
    return options;
}

const char* OutcomeName(ReplayOutcome outcome) {
    return outcome == ReplayOutcome::Won ? "Won" : outcome == ReplayOutcome::Lost ? "Lost" : "None";
}

int Trace(const std::string& level, const std::string& scriptPath, const Options& options) {
    std::string error;
    const auto script = ReplayScript::Parse(ReadText(scriptPath), error);
    if (!script.has_value()) {
        std::cerr << error << std::endl;
        return 1;
    }
    PlayOptions play;
    play.TraceEvery = options.Every;
    const PlayResult result = PlayScript(level, *script, play);
    std::cout << result.Replay.Line() << " forecast=" << result.ForecastStars << std::endl;
    for (std::size_t i = 0; i < result.Stars.size(); ++i) {
        std::cout << "star " << i
                  << (result.Stars[i].Taken ? " taken at " + std::to_string(result.Stars[i].TakenAt)
                                            : std::string(" missed"))
                  << std::endl;
    }
    return 0;
}

// One combination of the plan's ticks and what it gave.
struct Trial {
    std::vector<int> Ticks;
    ReplayOutcome Outcome = ReplayOutcome::None;
    int Stars = 0;
    int Forecast = 0;
    int EndTick = 0;
    bool Faulty = false;
    std::uint32_t Held = 0;
};

std::vector<Move> MovesFor(const Plan& plan, const std::vector<int>& ticks) {
    std::vector<Move> moves;
    for (std::size_t i = 0; i < plan.Moves.size(); ++i) {
        Move move = plan.Moves[i].Template;
        move.Tick = ticks[i];
        moves.push_back(move);
    }
    return moves;
}

class Search {
public:
    Search(std::string level, const Plan& plan) : level_(std::move(level)), plan_(plan) {
        allRelativeAfter_.assign(plan.Moves.size() + 1, true);
        for (std::size_t i = plan.Moves.size(); i-- > 0;) {
            allRelativeAfter_[i] = plan.Moves[i].Relative && allRelativeAfter_[i + 1];
        }
    }

    // The trials of the worker's share: the combinations of the first moves (as many as it takes
    // to give every worker several) are dealt out in turn.
    std::vector<Trial> Run(int worker, int jobs) {
        trials_.clear();
        worker_ = worker;
        jobs_ = jobs;
        splitDepth_ = 0;
        long prefixes = 1;
        while (splitDepth_ < plan_.Moves.size() && prefixes < 4L * jobs) {
            const PlannedMove& move = plan_.Moves[splitDepth_];
            prefixes *= (move.To - move.From) / move.Step + 1;
            ++splitDepth_;
        }
        prefix_ = 0;
        std::vector<int> ticks(plan_.Moves.size(), 0);
        Walk(0, ticks);
        return trials_;
    }

private:
    // Plays every combination of the moves from k on; answers the end tick of the first leaf
    // played (-1 when none was this worker's).
    int Walk(std::size_t k, std::vector<int>& ticks) {
        if (k == splitDepth_) {
            const bool mine = prefix_++ % jobs_ == worker_;
            if (!mine) {
                return -1;
            }
        }
        if (k == plan_.Moves.size()) {
            return Leaf(ticks);
        }
        const PlannedMove& move = plan_.Moves[k];
        const int base = move.Relative && k > 0 ? ticks[k - 1] : 0;
        int firstEnd = -1;
        for (int v = move.From; v <= move.To; v += move.Step) {
            ticks[k] = base + v;
            const int end = Walk(k + 1, ticks);
            if (firstEnd < 0) {
                firstEnd = end;
            }
            // The level ended before this move: later ticks of it change nothing. (Only below the
            // dealt-out moves, so that every worker skips the same.)
            if (k >= splitDepth_ && end >= 0 && end <= ticks[k] && allRelativeAfter_[k + 1]) {
                break;
            }
        }
        return firstEnd;
    }

    int Leaf(const std::vector<int>& ticks) {
        PlayOptions options;
        options.MaxTicks = plan_.MaxTicks;
        const PlayResult result = Play(level_, MovesFor(plan_, ticks), options);
        Trial trial;
        trial.Ticks = ticks;
        trial.Outcome = result.Replay.Outcome;
        trial.Stars = result.Replay.Stars;
        trial.Forecast = result.ForecastStars;
        trial.EndTick = result.Replay.Ticks;
        trial.Faulty = result.Fault.has_value();
        trial.Held = result.HooksThatHeld;
        trials_.push_back(trial);
        return trial.EndTick;
    }

    std::string level_;
    const Plan& plan_;
    std::vector<bool> allRelativeAfter_;
    std::vector<Trial> trials_;
    int worker_ = 0;
    int jobs_ = 1;
    std::size_t splitDepth_ = 0;
    long prefix_ = 0;
};

std::string Encode(const Trial& trial) {
    std::ostringstream line;
    line << static_cast<int>(trial.Outcome) << ' ' << trial.Stars << ' ' << trial.Forecast << ' ' << trial.EndTick
         << ' ' << trial.Faulty << ' ' << trial.Held << ' ' << trial.Ticks.size();
    for (int tick : trial.Ticks) {
        line << ' ' << tick;
    }
    return line.str();
}

Trial Decode(const std::string& text) {
    std::istringstream in(text);
    Trial trial;
    int outcome = 0;
    std::size_t count = 0;
    in >> outcome >> trial.Stars >> trial.Forecast >> trial.EndTick >> trial.Faulty >> trial.Held >> count;
    trial.Outcome = static_cast<ReplayOutcome>(outcome);
    trial.Ticks.resize(count);
    for (int& tick : trial.Ticks) {
        in >> tick;
    }
    return trial;
}

// Forks a worker per job; each writes its trials down a pipe.
std::vector<Trial> RunInParallel(const std::string& level, const Plan& plan, int jobs) {
    struct Worker {
        pid_t Pid;
        FILE* Stream;
    };
    std::vector<Worker> workers;
    for (int w = 0; w < jobs; ++w) {
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            FILE* out = fdopen(fds[1], "w");
            Search search(level, plan);
            for (const Trial& trial : search.Run(w, jobs)) {
                std::fprintf(out, "%s\n", Encode(trial).c_str());
            }
            std::fclose(out);
            _exit(0);
        }
        close(fds[1]);
        workers.push_back({pid, fdopen(fds[0], "r")});
    }
    std::vector<Trial> trials;
    for (Worker& worker : workers) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, worker.Stream) != nullptr) {
            trials.push_back(Decode(buffer));
        }
        std::fclose(worker.Stream);
        int status = 0;
        waitpid(worker.Pid, &status, 0);
    }
    return trials;
}

std::string Describe(const Plan& plan, const Trial& trial) {
    std::ostringstream text;
    text << OutcomeName(trial.Outcome) << " stars=" << trial.Stars << " forecast=" << trial.Forecast
         << " ticks=" << trial.EndTick << (trial.Faulty ? " (a move missed)" : "") << " at";
    for (std::size_t i = 0; i < trial.Ticks.size(); ++i) {
        text << ' ' << trial.Ticks[i];
    }
    (void)plan;
    return text.str();
}

int Solve(const std::string& level, const std::string& planPath, const Options& options) {
    const Plan plan = Plan::Parse(ReadText(planPath));
    std::vector<Trial> trials = RunInParallel(level, plan, options.Jobs);
    const auto stars = [&](const Trial& t) { return options.Forecast ? std::max(t.Stars, t.Forecast) : t.Stars; };
    std::vector<Trial> wins;
    int lost = 0;
    for (const Trial& trial : trials) {
        const bool goal =
            options.Catch >= 0 ? (trial.Held >> options.Catch & 1u) != 0 : trial.Outcome == ReplayOutcome::Won;
        if (goal && !trial.Faulty && stars(trial) >= options.MinStars && stars(trial) <= options.MaxStars) {
            wins.push_back(trial);
        } else if (trial.Outcome == ReplayOutcome::Lost) {
            ++lost;
        }
    }
    std::stable_sort(wins.begin(), wins.end(), [&](const Trial& a, const Trial& b) {
        if (stars(a) != stars(b)) {
            return stars(a) > stars(b);
        }
        return a.EndTick < b.EndTick;
    });
    int byStars[4] = {0, 0, 0, 0};
    for (const Trial& trial : wins) {
        ++byStars[std::clamp(stars(trial), 0, 3)];
    }
    std::cout << trials.size() << " tried, " << wins.size() << " won (" << byStars[0] << " / " << byStars[1] << " / "
              << byStars[2] << " / " << byStars[3] << " with 0 / 1 / 2 / 3 stars), " << lost << " lost" << std::endl;
    for (int i = 0; i < std::min<int>(options.Top, static_cast<int>(wins.size())); ++i) {
        std::cout << "  " << Describe(plan, wins[static_cast<std::size_t>(i)]) << std::endl;
    }
    if (wins.empty()) {
        return 1;
    }
    if (!options.Out.empty()) {
        PlayOptions play;
        play.MaxTicks = plan.MaxTicks;
        const PlayResult best = Play(level, MovesFor(plan, wins.front().Ticks), play);
        const std::string text = ScriptText(best, options.Comment, wins.front().Stars);
        std::string error;
        const auto script = ReplayScript::Parse(text, error);
        const PlayResult again = PlayScript(level, *script, PlayOptions{});
        if (again.Replay.Hash != best.Replay.Hash || again.Replay.Outcome != ReplayOutcome::Won) {
            std::cerr << "the script does not play back the same: " << again.Replay.Line() << " against "
                      << best.Replay.Line() << std::endl;
            return 1;
        }
        std::ofstream(options.Out, std::ios::binary) << text;
        std::cout << "wrote " << options.Out << ": " << again.Replay.Line() << std::endl;
    }
    return 0;
}

// The plan's moves at the first tick of each window, traced.
int PlayPlan(const std::string& level, const std::string& planPath, const Options& options) {
    const Plan plan = Plan::Parse(ReadText(planPath));
    std::vector<int> ticks;
    for (const PlannedMove& move : plan.Moves) {
        ticks.push_back((move.Relative && !ticks.empty() ? ticks.back() : 0) + move.From);
    }
    PlayOptions play;
    play.MaxTicks = plan.MaxTicks;
    play.TraceEvery = options.Every;
    const PlayResult result = Play(level, MovesFor(plan, ticks), play);
    std::cout << result.Replay.Line() << " forecast=" << result.ForecastStars
              << (result.Fault.has_value() ? " fault: " + *result.Fault : std::string()) << std::endl;
    if (!options.Out.empty()) {
        std::ofstream(options.Out, std::ios::binary) << ScriptText(result, options.Comment, result.Replay.Stars);
    }
    return result.Replay.Outcome == ReplayOutcome::Won ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 4 && std::strcmp(argv[1], "trace") == 0) {
            return Trace(argv[2], argv[3], ReadOptions(argc, argv, 4));
        }
        if (argc >= 4 && std::strcmp(argv[1], "play") == 0) {
            return PlayPlan(argv[2], argv[3], ReadOptions(argc, argv, 4));
        }
        if (argc >= 4 && std::strcmp(argv[1], "solve") == 0) {
            return Solve(argv[2], argv[3], ReadOptions(argc, argv, 4));
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    std::cerr << "usage: vinesnap-level-lab trace <level.xml> <script.replay> [--every N]\n"
                 "       vinesnap-level-lab play <level.xml> <plan> [--every N] [--out script]\n"
                 "       vinesnap-level-lab solve <level.xml> <plan> [--jobs J] [--out script] [--stars K] "
                 "[--most K] [--forecast] [--top N] [--comment TEXT]"
              << std::endl;
    return 1;
}
