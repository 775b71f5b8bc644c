#include "passport_command.h"

#include <glib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "core/spawn.h"
#include "features/profiles/passport_ocr_service.h"
#include "features/profiles/passport_parser.h"
#include "features/profiles/profile_json.h"
#include "platform/linux/subprocess_runner.h"

namespace pelmora {
namespace {

// Today's keys with what the page gave (empty where nothing was read), then where each came from.
nlohmann::ordered_json readingJson(const std::string& image, const PassportReading& r) {
    const auto& p = r.profile;
    nlohmann::ordered_json j;
    j["image"] = image;
    j.update(profileToJson(p));
    j["mrzProven"] = r.mrzProven;
    auto& sources = j["sources"] = nlohmann::ordered_json::object();
    for (const auto& [field, source] : r.sources) sources[field] = fieldSourceName(source);
    return j;
}

// A recogniser's output saved before (benchmarks time the recogniser on its own).
std::string savedText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("file not found");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Task<void> readAll(std::vector<std::string> images, bool withText, bool fromText, int& failures, bool& done) {
    PassportOcrService service(std::make_shared<SubprocessRunner>());
    for (const auto& image : images) {
        nlohmann::ordered_json line;
        try {
            std::string text;
            if (fromText) text = savedText(image);
            else text = co_await service.recognise(image);
            auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
            line = readingJson(image, readPassportText(text, std::chrono::year_month_day(now)));
            if (withText) line["text"] = text;
        } catch (const std::exception& e) {
            ++failures;
            line = {{"image", image}, {"error", e.what()}};
        }
        std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    }
    done = true;
}

}  // namespace

int runPassportCommand(const std::vector<std::string>& args) {
    bool withText = false, fromText = false;
    std::vector<std::string> images;
    for (const auto& a : args) {
        if (a == "--text") withText = true;
        else if (a == "--from-text") fromText = true;
        else images.push_back(a);
    }
    if (images.empty()) {
        std::cerr << "usage: pelmora passport [--text] [--from-text] IMAGE...\n";
        return 2;
    }
    int failures = 0;
    bool done = false;
    spawn(readAll(images, withText, fromText, failures, done), "passport");
    while (!done) g_main_context_iteration(nullptr, TRUE);
    return failures == 0 ? 0 : 1;
}

}  // namespace pelmora
