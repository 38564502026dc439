// The measures that need a process of their own: start-up (from the moment the process is started to
// its first painted frame, written by the runtime under POSTERS_TRACE_FIRST_PAINT), the resident
// memory after start-up, and the memory over many cycles through the windows.
#include <benchmark/benchmark.h>

#include <QDir>

#include <algorithm>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "harness.h"
#include "table.h"

extern char** environ;

namespace {

using bench::nowNs;

// A started process whose standard error is read line by line.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args,
          const std::vector<std::pair<std::string, std::string>>& env) {
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const auto& [k, v] : env)
                replaced = replaced || k == key;
            if (!replaced)
                envStrings.push_back(entry);
        }
        for (const auto& [k, v] : env)
            envStrings.push_back(k + "=" + v);
        std::vector<char*> envp, argv;
        for (std::string& s : envStrings)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string prog = program;
        argv.push_back(prog.data());
        std::vector<std::string> argStrings = args;
        for (std::string& s : argStrings)
            argv.push_back(s.data());
        argv.push_back(nullptr);

        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        started = nowNs();
        if (posix_spawn(&m_pid, prog.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_err = fds[0];
    }
    ~Child() {
        stop();
        if (m_err >= 0)
            close(m_err);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() const { return m_pid > 0; }
    long pid() const { return m_pid; }

    // The next line of standard error; nothing once the stream ends or after `ms` milliseconds.
    std::optional<std::string> line(int ms) {
        const std::int64_t deadline = nowNs() + std::int64_t(ms) * 1000000;
        for (;;) {
            if (auto nl = m_buffer.find('\n'); nl != std::string::npos) {
                std::string l = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                m_seen.push_back(l);
                if (m_seen.size() > 5)
                    m_seen.erase(m_seen.begin());
                return l;
            }
            const std::int64_t left = deadline - nowNs();
            if (left <= 0 || m_err < 0)
                return std::nullopt;
            pollfd p{m_err, POLLIN, 0};
            if (poll(&p, 1, int(left / 1000000) + 1) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = read(m_err, buf, sizeof buf);
            if (n <= 0)
                return std::nullopt;
            m_buffer.append(buf, std::size_t(n));
        }
    }

    // The number after `prefix` on the first line that starts with it.
    std::optional<long long> value(const std::string& prefix, int ms) {
        const std::int64_t deadline = nowNs() + std::int64_t(ms) * 1000000;
        while (auto l = line(int(std::max<std::int64_t>(1, (deadline - nowNs()) / 1000000))))
            if (l->rfind(prefix + " ", 0) == 0)
                return std::stoll(l->substr(prefix.size() + 1));
        return std::nullopt;
    }

    // What the process last wrote, for an error message.
    std::string tail() const {
        std::string t;
        for (const std::string& l : m_seen)
            t += (t.empty() ? "" : " / ") + l;
        return t.empty() ? "nothing on standard error" : t;
    }

    void stop() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    // Waits for the process to end by itself; its exit status.
    int wait() {
        int status = 0;
        if (m_pid > 0)
            waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The same, with the time it ended.
    int wait(std::int64_t& endedNs) {
        const int status = wait();
        endedNs = nowNs();
        return status;
    }

    // Everything left on standard error (to its end).
    std::string rest() {
        while (auto l = line(1000))
            ;
        return tail();
    }

    std::int64_t started = 0;

private:
    pid_t m_pid = -1;
    int m_err = -1;
    std::string m_buffer;
    std::vector<std::string> m_seen;
};

using Env = std::vector<std::pair<std::string, std::string>>;

std::string here() {
    return QDir::currentPath().toStdString();
}

Env offscreen() {
    return {{"QT_QPA_PLATFORM", "offscreen"}, {"POSTERS_TRACE_FIRST_PAINT", "1"}};
}

constexpr int kFirstPaintTimeoutMs = 20000;

// Starts `program` and waits for its first painted frame: the time from the start, or an error.
struct Launch {
    std::int64_t ns = 0;
    std::string error;
};
Launch firstFrame(Child& child, const char* what) {
    if (!child.running())
        return {0, std::string("cannot start ") + what};
    const auto at = child.value("first-paint-ns", kFirstPaintTimeoutMs);
    if (!at)
        return {0, std::string(what) + " painted no frame: " + child.tail()};
    return {*at - child.started, {}};
}

// From process start to the title window's first painted frame, in rounds: each round starts the
// program, its floor (a bare Qt window with the title window's texts, buttons and picture) and the
// text-free floor (the bare window with the picture alone), in an order that turns from round to
// round, so that none of the three always follows the same one.
void startup(benchmark::State& state, const Env& env) {
    bench::Pair texts, bare;
    int round = 0;
    for (auto _ : state) {
        std::int64_t ns[3] = {0, 0, 0};
        const char* what[3] = {"the program", "the bare window with texts", "the bare window"};
        for (int step = 0; step < 3; ++step) {
            const int k = (round + step) % 3;
            Child c(k == 0 ? POSTERS_PROGRAM : POSTERS_BARE,
                    k == 1 ? std::vector<std::string>{"texts"} : std::vector<std::string>{}, env);
            const Launch l = firstFrame(c, what[k]);
            if (!l.error.empty()) {
                state.SkipWithError(l.error.c_str());
                return;
            }
            ns[k] = l.ns;
        }
        ++round;
        state.SetIterationTime(double(ns[0]) / 1e9);
        texts.add(ns[0], ns[1]);
        bare.add(ns[0], ns[2]);
    }
    texts.report(state);
    bare.report(state, "bare");
}

void startupOffscreen(benchmark::State& state) {
    startup(state, offscreen());
}

std::optional<Env> onDisplay(const char* variable, Env extra = {}) {
    const char* display = std::getenv(variable);
    if (!display || !*display)
        return std::nullopt;
    Env env{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}, {"POSTERS_TRACE_FIRST_PAINT", "1"}};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

void startupOn(benchmark::State& state, const char* variable, Env extra = {}) {
    const auto env = onDisplay(variable, std::move(extra));
    if (!env) {
        state.SkipWithError(
            (std::string("no X server: ") + variable + " is not set (bench/run.sh starts Xvfb)").c_str());
        return;
    }
    startup(state, *env);
}

void startupXvfb(benchmark::State& state) {
    startupOn(state, "POSTERS_BENCH_DISPLAY");
}

void startupXvfbNoWm(benchmark::State& state) {
    startupOn(state, "POSTERS_BENCH_DISPLAY_NOWM");
}

// At Qt's scale factor 2 the program reads the @2x pictures; its floors read the same (see
// bench::bareWindow).
void startupXvfbScale2(benchmark::State& state) {
    startupOn(state, "POSTERS_BENCH_DISPLAY", {{"QT_SCALE_FACTOR", "2"}});
}

int rounds() {
    const char* n = std::getenv("POSTERS_BENCH_ROUNDS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 40;
}

// Peak resident memory once the first frame is painted and the program has settled; floor: the bare
// window's.
void startupRss(benchmark::State& state) {
    long program = 0, floor = 0, rounds = 0;
    for (auto _ : state) {
        long hwm[2] = {0, 0};
        const char* names[2] = {"the program", "the bare window"};
        for (int k = 0; k < 2; ++k) {
            Child c(k == 0 ? POSTERS_PROGRAM : POSTERS_BARE, {}, offscreen());
            if (const Launch l = firstFrame(c, names[k]); !l.error.empty()) {
                state.SkipWithError(l.error.c_str());
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            hwm[k] = bench::statusKb(c.pid(), "VmHWM");
        }
        program += hwm[0];
        floor += hwm[1];
        ++rounds;
    }
    if (rounds == 0 || floor <= 0)
        return;
    state.counters["rss_kb"] = double(program) / double(rounds);
    state.counters["floor_rss_kb"] = double(floor) / double(rounds);
    state.counters["ratio"] = double(program) / double(floor);
}

// Resident memory over many cycles through the real windows (menu switch, page open, page steps,
// return), in a fresh process; the floor is no growth.
void memoryCycles(benchmark::State& state) {
    const long cycles =
        std::getenv("POSTERS_BENCH_CYCLES") ? std::atol(std::getenv("POSTERS_BENCH_CYCLES")) : 10000;
    const long warmup = 100;
    for (auto _ : state) {
        Child c(POSTERS_PROBE, {"cycles", std::to_string(cycles), std::to_string(warmup)},
                {{"QT_QPA_PLATFORM", "offscreen"}, {"POSTERS_BENCH_PACK", here()}});
        std::optional<long long> start, warm, end, hwm, startupHwm, cycleNs;
        std::string error;
        while (auto l = c.line(900000)) {
            auto number = [&](const std::string& prefix) -> std::optional<long long> {
                if (l->rfind(prefix, 0) != 0)
                    return std::nullopt;
                return std::stoll(l->substr(l->rfind(' ') + 1));
            };
            if (l->rfind("error ", 0) == 0)
                error = l->substr(6);
            else if (auto v = number("rss-kb start "))
                start = v;
            else if (auto v = number("rss-kb 0 "))
                warm = v;
            else if (auto v = number("rss-kb " + std::to_string(cycles) + " "))
                end = v;
            else if (auto v = number("hwm-kb "))
                hwm = v;
            else if (auto v = number("startup-hwm-kb "))
                startupHwm = v;
            else if (auto v = number("cycle-ns "))
                cycleNs = v;
        }
        const int status = c.wait();
        if (!error.empty() || status != 0 || !start || !warm || !end) {
            state.SkipWithError(
                (error.empty() ? "the memory cycles did not finish: " + c.tail() : error).c_str());
            return;
        }
        state.counters["cycles"] = double(cycles);
        state.counters["warmup"] = double(warmup);
        state.counters["rss_start_kb"] = double(*start);
        state.counters["rss_warm_kb"] = double(*warm);
        state.counters["rss_end_kb"] = double(*end);
        state.counters["growth_kb"] = double(*end - *warm);
        state.counters["growth_since_start_kb"] = double(*end - *start);
        if (hwm)
            state.counters["hwm_kb"] = double(*hwm);
        if (cycleNs)
            state.counters["ms_per_cycle"] = double(*cycleNs) / 1e6;
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// `posters --check` on the pack, from the process's start to its end, and its peak resident memory.
// Floor: `bench_bare check`, a plain Qt checker (QCoreApplication, QImageReader) reading the same
// files. In rounds, the order turning; each round runs both once more under bench_peak for the memory.
void packCheck(benchmark::State& state) {
    bench::Pair time;
    std::vector<double> peak[2];
    int round = 0;
    for (auto _ : state) {
        std::int64_t ns[2] = {0, 0};
        for (int step = 0; step < 4; ++step) {
            const int k = (round + step) % 2;
            const bool timed = step < 2;
            const std::string program = k == 0 ? POSTERS_PROGRAM : POSTERS_BARE;
            const std::string arg = k == 0 ? "--check" : "check";
            Child c(timed ? program : POSTERS_PEAK,
                    timed ? std::vector<std::string>{arg} : std::vector<std::string>{program, arg}, {});
            if (!c.running()) {
                state.SkipWithError(k == 0 ? "cannot start the program" : "cannot start the checker");
                return;
            }
            std::optional<long long> kb;
            if (!timed)
                kb = c.value("peak-kb", 20000);
            std::int64_t ended = 0;
            const int status = c.wait(ended);
            if (status != 0 || (!timed && !kb)) {
                state.SkipWithError(((k == 0 ? "posters --check" : "the floor's checker") +
                                     std::string(" found the pack not whole (status ") + std::to_string(status) +
                                     "): " + c.rest())
                                        .c_str());
                return;
            }
            if (timed)
                ns[k] = ended - c.started;
            else
                peak[k].push_back(double(*kb));
        }
        ++round;
        state.SetIterationTime(double(ns[0]) / 1e9);
        time.add(ns[0], ns[1]);
    }
    time.report(state);
    state.counters["rss_kb"] = median(peak[0]);
    state.counters["floor_rss_kb"] = median(peak[1]);
    if (median(peak[1]) > 0)
        state.counters["rss_ratio"] = median(peak[0]) / median(peak[1]);
}

const bool registered = [] {
    if (bench::scaledRun() || bench::x11Run())
        return true; // the start-up at scale 2 is a measure of the first run
    using Fn = void (*)(benchmark::State&);
    const std::pair<const char*, Fn> startups[] = {{"startup_offscreen", startupOffscreen},
                                                   {"startup_xvfb", startupXvfb},
                                                   {"startup_xvfb_nowm", startupXvfbNoWm},
                                                   {"startup_xvfb_scale2", startupXvfbScale2}};
    // One run of many rounds: the spread of the per-round ratios is the figure, not that of a few means.
    for (const auto& [name, fn] : startups)
        benchmark::RegisterBenchmark(name, fn)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(rounds())
            ->Repetitions(1);
    benchmark::RegisterBenchmark("pack_check", packCheck)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(rounds())
        ->Repetitions(1);
    benchmark::RegisterBenchmark("startup_rss", startupRss)->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("memory_cycles", memoryCycles)
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kSecond);
    return true;
}();

} // namespace
