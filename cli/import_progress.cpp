#include "cli/import_progress.h"

#include "keeper/bounded_list.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void NoteInterrupt(int) {
    g_interrupted = 1;
}

constexpr std::chrono::milliseconds kLineEvery(500);

} // namespace

CliImportProgress::CliImportProgress(Console& console, std::string rowsText)
    : m_console(console), m_rowsText(std::move(rowsText)), m_shown(console.ErrorIsTerminal()),
      m_next(std::chrono::steady_clock::now() + kLineEvery) {
    g_interrupted = 0;
    m_previousHandler = std::signal(SIGINT, NoteInterrupt);
}

CliImportProgress::~CliImportProgress() {
    End();
}

void CliImportProgress::End() {
    if (m_ended) {
        return;
    }
    m_ended = true;
    std::signal(SIGINT, m_previousHandler == SIG_ERR ? SIG_DFL : m_previousHandler);
    if (m_lineLength > 0) {
        m_console.Err("\r" + std::string(m_lineLength, ' ') + "\r");
        m_lineLength = 0;
    }
}

bool CliImportProgress::Interrupted() const {
    return g_interrupted != 0;
}

ImportProgressCallback CliImportProgress::Callback() {
    return [this](ImportStage stage, std::size_t done, std::size_t total) {
        return Report(stage, done, total);
    };
}

bool CliImportProgress::Report(ImportStage stage, std::size_t done, std::size_t total) {
    if (g_interrupted != 0) {
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!m_shown || now < m_next) {
        return true;
    }
    m_next = now + kLineEvery;
    std::string line;
    if (stage == ImportStage::Reading) {
        line = "Reading the file: " + std::to_string(total == 0 ? 0 : done * 100 / total) + "%";
    } else {
        line = m_rowsText + ": " + GroupedCount(done) + " of " + GroupedCount(total);
    }
    const std::size_t length = line.size();
    if (length < m_lineLength) {
        line.append(m_lineLength - length, ' ');
    }
    m_lineLength = length > m_lineLength ? length : m_lineLength;
    m_console.Err("\r" + line);
    return true;
}
