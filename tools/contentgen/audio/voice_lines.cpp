/*
 * Builds the narrator's recipes from a text file of names and words, and turns words into finished
 * audio when a recipe is run. VoiceRecipes checks the file against the fixed list of names and
 * binds each line to Speak. Speak runs espeak-ng as a child process, parses the WAV from its
 * output, resamples it to kRate and trims it; if the program can't be run, it falls back to
 * Babble.
 */
#include "audio/voice_lines.hpp"

#include "audio/sound_files.hpp"
#include "output.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

// Handed to posix_spawnp so that the child inherits this process's environment.
extern char** environ;

namespace Vinesnap::ContentGen::Audio {

namespace {

// The narrator: a bright American voice, a little quick and a little high.
const std::vector<std::string> kVoiceArguments = {"-v", "en-us+f3", "-s", "160", "-p", "62", "-a", "150"};

constexpr double kLongestLine = 2.95; // seconds; the game expects short lines

struct Spoken {
    bool ran = false; // the program could be started and ended well
    std::vector<std::uint8_t> output;
};

// Runs espeak-ng with the words as one argument (no shell in between) and collects the WAV it
// writes to its standard output.
Spoken RunEspeak(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of other children started at the same time; a stray copy
    // of the write end would hold back the end of file that the read loop waits for. The dup2
    // below gives the child a standard output without that flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all = {"espeak-ng"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so that vector must not change until the spawn has
    // returned.
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "espeak-ng", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its write end, or read would never report the end of the output.
    close(pipeEnds[1]);
    Spoken result;
    // posix_spawnp returns its error instead of setting errno. A program that can't be started
    // leaves ran false here; one that starts and exits with a nonzero status does so further down.
    if (spawned != 0) {
        close(pipeEnds[0]);
        return result;
    }
    char buffer[65536];
    for (;;) {
        // Drain the pipe before waiting for the child: with a full pipe and no reader, the child
        // would block and waitpid would never return. A read interrupted by a signal is tried
        // again.
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0) {
            result.output.insert(result.output.end(), buffer, buffer + got);
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

bool EspeakAvailable() {
    // The probe runs once per process and its answer is kept; C++ makes this initialisation safe
    // when several threads arrive together.
    static const bool available = RunEspeak({"--version"}).ran;
    return available;
}

// Maps each name to its words, split at the first space: "voice_fail_01 Oh no" gives
// "voice_fail_01" and "Oh no". Blank lines and those starting with # are skipped, and a repeated
// name keeps its last words. A file that can't be opened yields an empty map, which VoiceRecipes
// takes as no narrator.
std::map<std::string, std::string> ReadLines(const fs::path& source) {
    const fs::path path = source / "voice" / "voice_lines.txt";
    std::ifstream in(path);
    if (!in) {
        return {};
    }
    std::map<std::string, std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t space = line.find(' ');
        if (space == std::string::npos) {
            throw std::runtime_error(path.string() + ": a line without words: " + line);
        }
        lines[line.substr(0, space)] = line.substr(space + 1);
    }
    return lines;
}

// Drops the silence around the words (keeping a breath of it) and finishes the line.
Signal Polish(Signal s) {
    // Measured from the line's own peak, so quiet and loud lines are trimmed alike. If the peak is
    // zero, no sample lies below the threshold and nothing is cut.
    const double threshold = Peak(s) * DbToGain(-42);
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && std::abs(s[begin]) < threshold) {
        ++begin;
    }
    while (end > begin && std::abs(s[end - 1]) < threshold) {
        --end;
    }
    const size_t margin = size_t(Samples(0.03));
    // The indices are unsigned, so the start is tested before subtracting; both ends stay inside
    // the signal.
    begin = begin > margin ? begin - margin : 0;
    end = std::min(s.size(), end + margin);
    Signal trimmed(s.begin() + long(begin), s.begin() + long(end));
    HighPass1(trimmed, Curve(90));
    Biquad(trimmed, BiquadKind::Peak, Curve(3200), 0.9, 2.5); // a little presence
    FinishOneShot(trimmed, -3, -16, 0.005, 0.03);
    return trimmed;
}

Signal Speak(const std::string& name, const std::string& words, Random& random) {
    if (!EspeakAvailable()) {
        static std::once_flag warned;
        // Recipes may run on several threads, and the warning should appear once rather than for
        // each line.
        std::call_once(warned, [] {
            LogError("warning: espeak-ng is not installed; the narrator's lines are babbled by the formant voice");
        });
        Signal s = Babble(words, random);
        FinishOneShot(s, -3, -16, 0.005, 0.03);
        return s;
    }
    std::vector<std::string> arguments = kVoiceArguments;
    arguments.push_back("--stdout");
    arguments.push_back(words);
    const Spoken spoken = RunEspeak(arguments);
    if (!spoken.ran) {
        throw std::runtime_error("espeak-ng failed on " + name);
    }
    int rate = 0;
    const Signal raw = ReadWav(spoken.output, rate);
    // Resampling comes first because the length test below divides by kRate. That test sees the
    // trimmed line, so silence cut by Polish does not count against the limit.
    Signal line = Polish(Resample(raw, rate, kRate));
    if (double(line.size()) / kRate > kLongestLine) {
        throw std::runtime_error(name + " lasts " + std::to_string(double(line.size()) / kRate) +
                                 " s; shorten its words");
    }
    return line;
}

} // namespace

// The names a words file must cover exactly: VoiceRecipes throws for one missing from the file and
// for one in the file that is not listed here. A new name therefore needs its words added too.
const std::vector<std::string>& VoiceLineNames() {
    static const std::vector<std::string> names = {
        "voice_start_01", "voice_start_02", "voice_start_03", "voice_star_00a", "voice_star_00b", "voice_star_01a",
        "voice_star_01b", "voice_star_02a", "voice_star_02b", "voice_star_02c", "voice_star_03a", "voice_star_03b",
        "voice_star_03c", "voice_star_03d", "voice_star_03e", "voice_star_03f", "voice_fail_01",  "voice_fail_02"};
    return names;
}

std::vector<SoundRecipe> VoiceRecipes(const fs::path& source) {
    const std::map<std::string, std::string> lines = ReadLines(source);
    std::vector<SoundRecipe> recipes;
    if (lines.empty()) {
        Log("no narrator's words in " + (source / "voice" / "voice_lines.txt").string() + ": the lines are not spoken");
        return recipes;
    }
    for (const std::string& name : VoiceLineNames()) {
        const auto found = lines.find(name);
        if (found == lines.end()) {
            throw std::runtime_error("voice_lines.txt has no words for " + name);
        }
        const std::string words = found->second;
        // The lambda keeps its own copies of name and words, since the map they come from is gone
        // once this function returns.
        recipes.push_back({name, SoundKind::Voice, false, "Narrator (second theme)", words,
                           [name, words](Random& random) { return Speak(name, words, random); }});
    }
    // The reverse check, which catches a misspelt or retired name in the words file.
    for (const auto& [name, words] : lines) {
        if (std::find(VoiceLineNames().begin(), VoiceLineNames().end(), name) == VoiceLineNames().end()) {
            throw std::runtime_error("voice_lines.txt names " + name + ", which the game never plays");
        }
    }
    return recipes;
}

// Windowed-sinc resampling: each output sample is a weighted sum of up to 48 input samples around
// its position in the input. From 22,050 to 44,100 Hz the step is 0.5, so 1000 samples become
// 2000, and output 3 is read at input position 1.5.
Signal Resample(const Signal& in, int fromRate, int toRate) {
    if (fromRate == toRate) {
        return in;
    }
    constexpr int kTaps = 24; // each side
    const double step = double(fromRate) / toRate;
    // Cutoff as a fraction of the input's Nyquist frequency. Going down, it follows the lower
    // output rate to limit aliasing: 48,000 to 44,100 gives 0.91875 * 0.95, about 0.873. Going up,
    // it is 0.95.
    const double cutoff = std::min(1.0, double(toRate) / fromRate) * 0.95;
    const size_t n = size_t(std::floor(double(in.size()) / step));
    Signal out(n);
    for (size_t j = 0; j < n; ++j) {
        const double t = double(j) * step;
        const long centre = long(std::floor(t));
        double sum = 0;
        for (long k = centre - kTaps + 1; k <= centre + kTaps; ++k) {
            // Positions outside the input count as silence, so the kernel simply has fewer terms
            // near both ends.
            if (k < 0 || k >= long(in.size())) {
                continue;
            }
            const double x = t - double(k);
            // The window is 1 at x = 0 and falls to 0.42 - 0.5 + 0.08 = 0 at 24 samples away, so
            // the kernel ends without a step.
            const double w = 0.42 + 0.5 * std::cos(3.14159265358979 * x / kTaps) +
                             0.08 * std::cos(2 * 3.14159265358979 * x / kTaps); // Blackman
            const double arg = 3.14159265358979 * cutoff * x;
            // At the centre sin(arg) / arg would be 0 / 0; its limit is 1.
            const double sinc = std::abs(arg) < 1e-9 ? 1.0 : std::sin(arg) / arg;
            // The cutoff factor offsets the wider sinc of a lower cutoff, keeping the overall gain
            // near 1.
            sum += in[size_t(k)] * cutoff * sinc * w;
        }
        out[j] = float(sum);
    }
    return out;
}

} // namespace Vinesnap::ContentGen::Audio
