// The engine's progress window for a run of the register, when the program has one (a session
// without windows has none): shown with a title and a first text, updated per step, closed when
// the object ends at the latest.
#pragma once

#include <cstdint>
#include <string>

namespace registration {

class StatusActivity {
public:
    explicit StatusActivity(std::string title) : title_(std::move(title)) {}
    StatusActivity(const StatusActivity&) = delete;
    StatusActivity& operator=(const StatusActivity&) = delete;
    ~StatusActivity() { close(); }

    void show(const std::string& message, std::int32_t maximum);
    void update(const std::string& text, std::int32_t value);
    void close() noexcept;

private:
    std::string title_;
    bool open_ = false;
};

// "n de total: Documento uuid", the text of one step.
std::string progressText(std::int32_t n, std::int32_t total, const std::string& uuid);

}  // namespace registration
