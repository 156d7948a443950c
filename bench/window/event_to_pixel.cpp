// Measures, from outside a running window, how long a person waits to see a drag: the time from one pointer event
// that the X server is given, as a mouse gives it, to the first changed pixel of a region of the window, which is
// read back from the server every half millisecond.
//
//   event_to_pixel WINDOW X,Y,WIDTH,HEIGHT PRESS_X,PRESS_Y STEP_X,STEP_Y EVENTS [REACH]
//
// WINDOW is the window's id; the region and the press are in the window's pixels from its top left. The button goes
// down at the press, the pointer then moves by the step EVENTS times, turning back after REACH pixels (150 by
// default), and the button comes up. Between events the pointer rests for a while that varies from 0 to 50 ms, so
// that the events fall at every moment of the window's frames, and before every fifth event for 150 to 400 ms, as a
// hand pauses in a drag; what the window draws while it rests is not counted.
// Prints one line per event with its milliseconds, then the median, the 90th percentile and the worst.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::microseconds(500);
// An event that changes nothing for this long has been lost.
constexpr auto kGiveUp = std::chrono::seconds(3);

struct Pair {
    int x = 0, y = 0;
};

Pair ReadPair(const char* text) {
    Pair pair;
    if (std::sscanf(text, "%d,%d", &pair.x, &pair.y) != 2) throw std::runtime_error(std::string("not X,Y: ") + text);
    return pair;
}

/// The region of the window, read back from the server into shared memory.
class Region {
public:
    Region(Display* display, Window window, int x, int y, int width, int height)
        : display_(display), window_(window), x_(x), y_(y) {
        if (!XShmQueryExtension(display)) throw std::runtime_error("the X server cannot share images");
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        image_ = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr, &shm_, width, height);
        shm_.shmid = shmget(IPC_PRIVATE, image_->bytes_per_line * image_->height, IPC_CREAT | 0600);
        if (shm_.shmid < 0) throw std::runtime_error("no shared memory");
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(display, &shm_);
        XSync(display, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // Freed once both sides have let it go.
        size_ = size_t(image_->bytes_per_line) * size_t(image_->height);
    }

    ~Region() {
        XShmDetach(display_, &shm_);
        shmdt(shm_.shmaddr);
        image_->data = nullptr;
        XDestroyImage(image_);
    }

    /// Reads the region again; true when it differs from what was read last.
    bool Changed() {
        XShmGetImage(display_, window_, image_, x_, y_, AllPlanes);
        const bool changed = last_.size() != size_ || std::memcmp(last_.data(), image_->data, size_) != 0;
        if (changed) last_.assign(image_->data, image_->data + size_);
        return changed;
    }

private:
    Display* display_;
    Window window_;
    int x_, y_;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
    size_t size_ = 0;
    std::vector<char> last_;
};

/// Polls every half millisecond until the region changes or `until` passes; the moment of the change, if any.
std::optional<Clock::time_point> AwaitChange(Region& region, Clock::time_point until) {
    for (Clock::time_point next = Clock::now(); next < until; next += kPoll) {
        if (region.Changed()) return Clock::now();
        std::this_thread::sleep_until(next + kPoll);
    }
    return std::nullopt;
}

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values[at];
}

int Run(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s WINDOW X,Y,WIDTH,HEIGHT PRESS_X,PRESS_Y STEP_X,STEP_Y EVENTS [REACH]\n",
                     argv[0]);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    int x = 0, y = 0, width = 0, height = 0;
    if (std::sscanf(argv[2], "%d,%d,%d,%d", &x, &y, &width, &height) != 4) throw std::runtime_error("not a region");
    const Pair press = ReadPair(argv[3]);
    const Pair step = ReadPair(argv[4]);
    const int events = std::atoi(argv[5]);
    const int reach = argc > 6 ? std::atoi(argv[6]) : 150;

    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("no display");
    int unused = 0;
    if (!XTestQueryExtension(display, &unused, &unused, &unused, &unused)) throw std::runtime_error("no XTest");
    // The pointer is placed on the whole screen, so the window's corner is needed.
    Window child = 0;
    int left = 0, top = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
    auto region = std::make_unique<Region>(display, window, x, y, width, height);
    const auto move = [&](Pair to) {
        XTestFakeMotionEvent(display, -1, left + to.x, top + to.y, CurrentTime);
        XFlush(display);
    };

    // The press, and the first moves that make it a drag, come before the first timed event, and so does what they
    // show.
    move(press);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    Pair pointer = press;
    for (int lead = 0; lead < 5; ++lead) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pointer = {pointer.x + 2 * step.x, pointer.y + 2 * step.y};
        move(pointer);
    }
    region->Changed();
    while (AwaitChange(*region, Clock::now() + std::chrono::milliseconds(500))) {
    }

    std::mt19937 random(1);
    std::uniform_int_distribution<int> rest(0, 50), pause(150, 400);
    std::vector<double> waits;
    int lost = 0;
    const Pair dragged = pointer;
    const int stepsInReach = std::max(1, reach / std::max(1, std::max(std::abs(step.x), std::abs(step.y))));
    int steps = 0, direction = 1;
    for (int event = 0; event < events; ++event) {
        // The pointer rests; what the window draws meanwhile, for the events before, is taken as it comes.
        const int resting = event % 5 == 4 ? pause(random) : rest(random);
        const Clock::time_point restEnd = Clock::now() + std::chrono::milliseconds(resting);
        while (AwaitChange(*region, restEnd)) {
        }
        // Back and forth over `reach` pixels from where the drag began.
        if (steps + direction < 0 || steps + direction > stepsInReach) direction = -direction;
        steps += direction;
        pointer = {dragged.x + steps * step.x, dragged.y + steps * step.y};
        const Clock::time_point sent = Clock::now();
        move(pointer);
        const std::optional<Clock::time_point> seen = AwaitChange(*region, sent + kGiveUp);
        if (!seen) {
            ++lost;
            std::printf("event %d: no change\n", event);
            continue;
        }
        waits.push_back(std::chrono::duration<double, std::milli>(*seen - sent).count());
        std::printf("event %d: %.1f ms\n", event, waits.back());
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    region.reset();
    XCloseDisplay(display);
    if (waits.empty()) {
        std::printf("no event changed the window\n");
        return 1;
    }
    std::printf("%zu events, %d lost: median %.1f ms, 90th percentile %.1f ms, worst %.1f ms\n", waits.size(), lost,
                Percentile(waits, 0.5), Percentile(waits, 0.9), *std::max_element(waits.begin(), waits.end()));
    return lost > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "event_to_pixel: %s\n", error.what());
        return 2;
    }
}
