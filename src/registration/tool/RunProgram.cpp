#include "registration/tool/RunProgram.h"

#include <QProcess>
#include <QStringList>

namespace ferrolin {

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds timeLimit) {
    ProgramResult r;
    QStringList arguments;
    for (const std::string& a : args) arguments << QString::fromStdString(a);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromStdString(program), arguments);
    if (!p.waitForStarted(static_cast<int>(timeLimit.count()))) {
        r.output = p.errorString().toStdString();
        return r;
    }
    r.started = true;
    // It reads nothing: its input ends at once.
    p.closeWriteChannel();
    if (!p.waitForFinished(static_cast<int>(timeLimit.count()))) {
        r.timedOut = true;
        p.kill();
        p.waitForFinished(5000);
        r.output = p.readAll().toStdString();
        return r;
    }
    r.output = p.readAll().toStdString();
    r.exitStatus = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

}  // namespace ferrolin
