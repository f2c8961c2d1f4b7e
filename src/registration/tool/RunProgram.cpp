/*
 * Launches a child through QProcess and reads it in short waits until it ends or a deadline fixed
 * before the launch passes. The captured output goes into the result as it arrives, with stdout
 * and stderr merged into one stream. A child that cannot start leaves early with Qt's error text
 * as its output.
 */
#include "registration/tool/RunProgram.h"

#include <QProcess>
#include <QStringList>

#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace ferrolin {

namespace {

// Keeps what the program wrote up to the cap; the rest is read and dropped.
void keepOutput(QProcess& p, ProgramResult& r, bool& cut) {
    const QByteArray chunk = p.readAll();
    if (chunk.isEmpty()) return;
    // With 8000 bytes kept, room is 192, so a 500-byte chunk adds 192 and sets cut. The min keeps
    // the unsigned subtraction from wrapping.
    const std::size_t room = kOutputCap - std::min(kOutputCap, r.output.size());
    r.output.append(chunk.constData(), std::min(room, static_cast<std::size_t>(chunk.size())));
    if (static_cast<std::size_t>(chunk.size()) > room) cut = true;
}

}  // namespace

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds timeLimit) {
    using Clock = std::chrono::steady_clock;
    ProgramResult r;
    QStringList arguments;
    for (const std::string& a : args) arguments << QString::fromStdString(a);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that stopping it stops what it started too.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    const Clock::time_point deadline = Clock::now() + timeLimit;
    p.start(QString::fromStdString(program), arguments);
    if (!p.waitForStarted(static_cast<int>(timeLimit.count()))) {
        r.output = p.errorString().toStdString();
        return r;
    }
    r.started = true;
    const qint64 group = p.processId();
    // It reads nothing: its input ends at once.
    p.closeWriteChannel();
    bool cut = false;
    while (p.state() != QProcess::NotRunning) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            r.timedOut = true;
            break;
        }
        // Waits at most 200 ms at a time, so a silent child still has its state and the deadline
        // checked.
        p.waitForReadyRead(static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 200)));
        keepOutput(p, r, cut);
    }
    if (r.timedOut) {
        // A negative pid signals the whole group, whose id is the child's pid after setpgid(0, 0).
        if (group > 0) ::kill(-static_cast<pid_t>(group), SIGKILL);
        p.kill();
        p.waitForFinished(5000);
    }
    keepOutput(p, r, cut);
    if (cut) r.output += kOutputCut;
    if (!r.timedOut) r.exitStatus = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

}  // namespace ferrolin
