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

// Kept for the program's life, so that the threads' caches stay warm.
Crew& TheCrew() {
    static Crew crew;
    return crew;
}

// Tasks taken in turn by every thread that takes part, each task once, with
// what each one threw.
class Turns {
public:
    explicit Turns(std::span<const std::function<void()>> tasks) : FTasks(tasks), FFailures(tasks.size()) {}
    void Take() {
        for (std::size_t i; (i = FNext++) < FTasks.size();) {
            try {
                FTasks[i]();
            } catch (...) {
                FFailures[i] = std::current_exception();
            }
        }
    }
    // Once every task has run: the first one's exception, if any.
    std::exception_ptr FirstFailure() const {
        for (const std::exception_ptr& failure : FFailures)
            if (failure) return failure;
        return nullptr;
    }

private:
    std::span<const std::function<void()>> FTasks;
    std::vector<std::exception_ptr> FFailures;
    std::atomic<std::size_t> FNext = 0;
};

std::size_t ThreadsFor(std::size_t tasks, std::size_t threads) {
    return std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(tasks, 1));
}

}  // namespace

void RunTogether(std::span<const std::function<void()>> tasks, std::size_t threads) {
    threads = ThreadsFor(tasks.size(), threads);
    Turns turns(tasks);
    std::vector<std::future<void>> others;
    for (std::size_t i = 1; i < threads; ++i) others.push_back(TheCrew().Give([&turns] { turns.Take(); }, threads - 1));
    turns.Take();
    // Every task has finished before anything they refer to can go.
    for (std::future<void>& other : others) other.get();
    if (const std::exception_ptr failure = turns.FirstFailure()) std::rethrow_exception(failure);
}

std::future<void> StartTogether(std::vector<std::function<void()>> tasks, std::size_t threads) {
    // What the threads share outlives this call: the last to finish says so.
    struct Shared {
        explicit Shared(std::vector<std::function<void()>> tasks) : Tasks(std::move(tasks)), Work(Tasks) {}
        std::vector<std::function<void()>> Tasks;
        Turns Work;
        std::atomic<std::size_t> Running = 0;
        std::promise<void> Done;
    };
    threads = ThreadsFor(tasks.size(), threads);
    auto shared = std::make_shared<Shared>(std::move(tasks));
    shared->Running = threads;
    std::future<void> done = shared->Done.get_future();
    for (std::size_t i = 0; i < threads; ++i)
        TheCrew().Give(
            [shared] {
                shared->Work.Take();
                if (--shared->Running != 0) return;
                if (const std::exception_ptr failure = shared->Work.FirstFailure())
                    shared->Done.set_exception(failure);
                else
                    shared->Done.set_value();
            },
            threads);
    return done;
}

std::u16string RemoveCheckMarks(std::u16string_view Body) {
    return UnwrapElements(Body, u"font", HasRedColor);
}

}  // namespace quillem
