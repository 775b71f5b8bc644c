#include "features/browser/autofill/autofill_engine.h"

#include "core/embedded.h"
#include "features/browser/autofill/fill_result_decoder.h"
#include "features/browser/autofill/fill_script.h"
#include "features/browser/autofill/mappings/tdac_mapping.h"
#include "features/browser/autofill/mappings/tm30_mapping.h"
#include "features/browser/autofill/page_detector.h"

namespace pelmora {

Task<FillRunResult> AutofillEngine::fill(std::shared_ptr<WebViewController> controller, bool debug,
                                         PassportProfile profile, Url pageUrl) {
    const SupportedSite site = PageDetector::detect(pageUrl);
    switch (site) {
        case SupportedSite::tdac: co_return co_await _fillTdac(std::move(controller), std::move(profile), debug);
        case SupportedSite::tm30: co_return co_await _fillTm30(std::move(controller), std::move(profile), debug);
        case SupportedSite::genericVisa:
        case SupportedSite::unknown: break;
    }
    co_return FillRunResult{std::string(siteName(site)), {}};
}

Task<FillRunResult> AutofillEngine::_fillTdac(std::shared_ptr<WebViewController> controller, PassportProfile profile,
                                              bool debug) {
    auto input = FillScript::input(TdacFieldMapping::values(profile), TdacFieldMapping::selectors(),
                                   TdacFieldMapping::labels(), debug);
    co_return co_await runScript(std::move(controller), "tdac", std::move(input), embeddedFile(kTdacFillScriptPath),
                                 debug);
}

Task<FillRunResult> AutofillEngine::_fillTm30(std::shared_ptr<WebViewController> controller, PassportProfile profile,
                                              bool debug) {
    auto input = FillScript::input(Tm30FieldMapping::values(profile), Tm30FieldMapping::selectors(),
                                   Tm30FieldMapping::labels(), debug);
    co_return co_await runScript(std::move(controller), "tm30", std::move(input), embeddedFile(kTm30FillScriptPath),
                                 debug);
}

Task<FillRunResult> AutofillEngine::runScript(std::shared_ptr<WebViewController> controller, std::string site,
                                              nlohmann::ordered_json input, std::string_view body, bool debug) {
    const std::string script = FillScript::assemble(input, body);
    ScriptValue raw;
    bool asyncFailed = false;
    try {
        raw = co_await controller->callAsyncJavaScript(FillScript::asyncBody(script), {});
    } catch (...) {
        asyncFailed = true;  // co_await is not allowed inside a handler
    }
    if (asyncFailed) raw = co_await controller->evaluateJavascript(script, {});
    co_return FillResultDecoder::decode(raw, std::move(site), debug);
}

}  // namespace pelmora
