/*
 * Runs the recogniser as a confined child process and turns its output into a profile or a
 * reading. The shared work is in recognise, which reports a timeout, a failing exit or output that
 * is not UTF-8 as PassportOcrError; parseImage and readImage then feed the text to different
 * parsers.
 */
#include "features/profiles/passport_ocr_service.h"

#include <glib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "core/i18n.h"
#include "core/install_paths.h"
#include "features/profiles/passport_parser.h"

namespace pelmora {

std::string PassportOcrService::recogniserPath() {
    // An empty PELMORA_OCR counts as unset.
    if (const char* env = std::getenv("PELMORA_OCR"); env && *env) return env;
    // Nowhere to be found: the runner's start failure then names it.
    return findHelperProgram("pelmora-ocr").value_or("pelmora-ocr");
}

ProcessConfinement recogniserConfinement(const std::string& imagePath) {
    ProcessConfinement c;
    c.readablePaths = {imagePath};
    c.keptEnvironment = {"PATH", "LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "TZ",
                         "LD_LIBRARY_PATH", "OMP_THREAD_LIMIT", "TESSDATA_PREFIX"};
    // Keeping the variable is not enough: the folder it names must be readable too.
    if (const char* tessdata = std::getenv("TESSDATA_PREFIX"); tessdata && *tessdata)
        c.readablePaths.push_back(tessdata);
    c.maxAddressSpaceBytes = kRecogniserAddressSpace;
    c.maxCpuTime = kRecogniserCpuTime;
    return c;
}

Task<std::string> PassportOcrService::recognise(std::string imagePath) {
    // Absolute: the confined child starts in another folder.
    std::error_code ec;
    if (auto absolute = std::filesystem::absolute(imagePath, ec); !ec) imagePath = absolute.string();
    // Built before imagePath is moved into argv below, which leaves it unspecified.
    auto confinement = recogniserConfinement(imagePath);
    std::vector<std::string> argv{recogniserPath(), std::move(imagePath)};
    ProcessResult result;
    try {
        result = co_await runner_->runConfined(std::move(argv), timeLimit_, std::move(confinement));
    } catch (const ProcessTimedOut&) {
        const auto ms = timeLimit_.count();
        // 60000 ms reads "60 s", 1500 ms stays "1500 ms".
        const auto limit = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
        throw PassportOcrError(
            formatText(_("OCR failed: no result within %s; the recogniser was stopped"), limit.c_str()));
    }
    // 128 plus a signal number is the usual code for a child ended by that signal. Tested before
    // the general case, whose message would give no reason when the error output is empty.
    if (result.exitCode == 128 + SIGXCPU && result.err.empty())
        throw PassportOcrError(formatText(_("OCR failed: the recogniser used up its %lld s of processor time"),
                                          static_cast<long long>(kRecogniserCpuTime.count())));
    if (result.exitCode != 0) throw PassportOcrError(formatText(_("OCR failed: %s"), result.err.c_str()));
    // With an explicit length, a NUL byte in the output also fails validation.
    if (!g_utf8_validate(result.out.data(), static_cast<gssize>(result.out.size()), nullptr))
        throw PassportOcrError(_("OCR failed: the recogniser's output is not UTF-8 text"));
    co_return std::move(result.out);
}

Task<PassportProfile> PassportOcrService::parseImage(std::string imagePath) {
    auto text = co_await recognise(std::move(imagePath));
    co_return parseFromText(text);
}

Task<PassportReading> PassportOcrService::readImage(std::string imagePath) {
    auto text = co_await recognise(std::move(imagePath));
    // This is the UTC date; the parser uses it to choose the century of a birth year.
    auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    co_return readPassportText(text, std::chrono::year_month_day(now));
}

// The qualifier picks the free function; without it the member would call itself endlessly.
PassportProfile PassportOcrService::parseFromText(const std::string& text) { return pelmora::parseFromText(text); }

}  // namespace pelmora
