// Counts a widget's own changes while they last, so that its handlers can tell them from the
// user's.
#pragma once

namespace ui {

struct Silence {
    explicit Silence(int& n) : n_(n) { ++n_; }
    ~Silence() { --n_; }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;
    int& n_;
};

}  // namespace ui
