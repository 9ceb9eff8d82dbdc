#include "document/check_text.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

#include "document/strip_tags.h"

namespace quillem {

template CheckResult CheckText<CommonUtil>(std::u16string_view Text, const CommonUtil& checker,
                                          const ContextPass* context, std::u16string_view before);

void RememberEnd(TextMemory& memory, std::u16string_view Text) {
    // The memory holds the pairs that end in its last runs: one run more
    // gives the first of them its pair.
    std::size_t from = Text.size();
    for (std::size_t runs = 0; from > 0 && runs <= TextMemory::kRuns; ++runs) {
        while (from > 0 && !IsRunUnit(Text[from - 1])) --from;
        if (from == 0) break;
        while (from > 0 && IsRunUnit(Text[from - 1])) --from;
    }
    ForEachRun(Text.substr(from), [&](std::size_t start, std::size_t end, bool afterTsheg) {
        memory.Add(Text.substr(from + start, end - start), afterTsheg);
        return true;
    });
}

namespace {

// The engine writes attributes as name="value"; CheckText writes color=red.
bool HasRedColor(std::u16string_view tag) noexcept {
    for (const std::u16string_view attribute : {std::u16string_view(u" color=\"red\""), std::u16string_view(u" color=red>")}) {
        for (std::size_t at = 0; at + attribute.size() <= tag.size(); ++at)
            if (StartsWithNoCase(tag.substr(at), attribute)) return true;
    }
    return false;
}

// Threads that wait for tasks, as many as the most ever asked for at once.
class Crew {
public:
    ~Crew() {
        {
            const std::lock_guard lock(FMutex);
            FStopping = true;
        }
        FWake.notify_all();
        for (std::thread& thread : FThreads) thread.join();
    }

    std::future<void> Give(std::function<void()> task, std::size_t threads) {
        std::packaged_task<void()> packaged(std::move(task));
        std::future<void> done = packaged.get_future();
        {
            const std::lock_guard lock(FMutex);
            while (FThreads.size() < threads) FThreads.emplace_back([this] { Serve(); });
            FWaiting.push_back(std::move(packaged));
        }
        FWake.notify_one();
        return done;
    }

private:
    void Serve() {
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock lock(FMutex);
                FWake.wait(lock, [this] { return FStopping || !FWaiting.empty(); });
                if (FWaiting.empty()) return;
                task = std::move(FWaiting.front());
                FWaiting.pop_front();
            }
            task();
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::packaged_task<void()>> FWaiting;
    std::vector<std::thread> FThreads;
    bool FStopping = false;
};

}  // namespace

// Kept for the program's life, so that the threads' caches stay warm.
Crew& TheCrew() {
    static Crew crew;
    return crew;
}

void RunTogether(std::span<const std::function<void()>> tasks, std::size_t threads) {
    Crew& crew = TheCrew();
    threads = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(tasks.size(), 1));
    std::vector<std::exception_ptr> failures(tasks.size());
    std::atomic<std::size_t> next = 0;
    const auto takeTurns = [&] {
        for (std::size_t i; (i = next++) < tasks.size();) {
            try {
                tasks[i]();
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    std::vector<std::future<void>> others;
    for (std::size_t i = 1; i < threads; ++i) others.push_back(crew.Give(takeTurns, threads - 1));
    takeTurns();
    // Every task has finished before anything they refer to can go.
    for (std::future<void>& other : others) other.get();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

std::future<void> StartTogether(std::vector<std::function<void()>> tasks, std::size_t threads) {
    struct Shared {
        std::vector<std::function<void()>> Tasks;
        std::vector<std::exception_ptr> Failures;
        std::atomic<std::size_t> Next = 0, Running = 0;
        std::promise<void> Done;
    };
    auto shared = std::make_shared<Shared>();
    shared->Failures.resize(tasks.size());
    shared->Tasks = std::move(tasks);
    std::future<void> done = shared->Done.get_future();
    threads = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(shared->Tasks.size(), 1));
    shared->Running = threads;
    const auto takeTurns = [shared] {
        for (std::size_t i; (i = shared->Next++) < shared->Tasks.size();) {
            try {
                shared->Tasks[i]();
            } catch (...) {
                shared->Failures[i] = std::current_exception();
            }
        }
        if (--shared->Running != 0) return;
        for (const std::exception_ptr& failure : shared->Failures)
            if (failure) return shared->Done.set_exception(failure);
        shared->Done.set_value();
    };
    for (std::size_t i = 0; i < threads; ++i) TheCrew().Give(takeTurns, threads);
    return done;
}

std::u16string RemoveCheckMarks(std::u16string_view Body) {
    return UnwrapElements(Body, u"font", HasRedColor);
}

}  // namespace quillem
