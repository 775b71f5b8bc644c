#include "features/browser/autofill/autofill_engine.h"

#include <algorithm>

#include "core/embedded.h"
#include "core/spawn.h"
#include "features/browser/autofill/fill_result_decoder.h"
#include "features/browser/autofill/fill_run_follower.h"
#include "features/browser/autofill/fill_script.h"
#include "features/browser/autofill/mappings/arrival_card_mappings.h"
#include "features/browser/autofill/mappings/tdac_mapping.h"
#include "features/browser/autofill/mappings/tm30_mapping.h"
#include "features/browser/autofill/official_site.h"
#include "features/browser/autofill/page_detector.h"

namespace pelmora {
namespace {

// What makes one form's fill: its field mapping and its script.
struct FillForm {
    nlohmann::ordered_json (*values)(const PassportProfile&, const Trip*);
    nlohmann::ordered_json (*choices)(const PassportProfile&, const Trip*);
    const nlohmann::ordered_json& (*selectors)();
    const nlohmann::ordered_json& (*labels)();
    std::string_view scriptPath;
    // The keys in fill order, for a card that the TDAC script fills by its general rules.
    const nlohmann::ordered_json& (*order)() = nullptr;
};

constexpr FillForm kTdacForm{&TdacFieldMapping::values, &TdacFieldMapping::choices, &TdacFieldMapping::selectors,
                             &TdacFieldMapping::labels, kTdacFillScriptPath};
// The Malaysian and Singaporean arrival cards ask the same data: TDAC's script fills them.
constexpr FillForm kMdacForm{&MdacFieldMapping::values,    &MdacFieldMapping::choices, &MdacFieldMapping::selectors,
                             &MdacFieldMapping::labels,    kTdacFillScriptPath,        &MdacFieldMapping::order};
constexpr FillForm kSgacForm{&SgacFieldMapping::values,    &SgacFieldMapping::choices, &SgacFieldMapping::selectors,
                             &SgacFieldMapping::labels,    kTdacFillScriptPath,        &SgacFieldMapping::order};

const FillForm* formFor(SupportedSite site);

// TM30 notifies a residence: no trip in it.
constexpr FillForm kTm30Form{[](const PassportProfile& p, const Trip*) { return Tm30FieldMapping::values(p); },
                             [](const PassportProfile& p, const Trip*) { return Tm30FieldMapping::choices(p); },
                             &Tm30FieldMapping::selectors, &Tm30FieldMapping::labels, kTm30FillScriptPath};

const FillForm* formFor(SupportedSite site) {
    switch (site) {
        case SupportedSite::tdac: return &kTdacForm;
        case SupportedSite::tm30: return &kTm30Form;
        case SupportedSite::mdac: return &kMdacForm;
        case SupportedSite::sgac: return &kSgacForm;
        case SupportedSite::genericVisa:
        case SupportedSite::unknown: break;
    }
    return nullptr;
}

}  // namespace

Task<FillRunResult> AutofillEngine::fill(std::shared_ptr<WebViewController> controller, bool debug,
                                         PassportProfile profile, Url pageUrl,
                                         std::shared_ptr<FillRunControl> control, std::optional<Trip> trip) {
    control_ = std::move(control);
    // The web view's own address at this moment decides, not the one the screen last saw. The
    // script checks its document's location too: a load that never finished left the old one.
    const std::optional<std::string> shown = controller->currentUrl();
    const std::optional<Url> document = shown ? Url::parse(*shown) : std::nullopt;
    const SupportedSite site = PageDetector::detect(document ? *document : pageUrl);
    if (auto warning = document ? OfficialSiteGuard::lookAlike(*document) : std::nullopt)
        co_return FillRunResult{std::string(siteName(site)), {}, warning->message};
    if (!formFor(site)) co_return FillRunResult{std::string(siteName(site)), {}};
    if (auto refusal = OfficialSiteGuard::refusal(site, document))
        co_return FillRunResult{std::string(siteName(site)), {}, std::move(refusal)};
    co_return co_await _fillForm(std::move(controller), site, std::move(profile), std::move(trip), debug);
}

Task<FillRunResult> AutofillEngine::_fillForm(std::shared_ptr<WebViewController> controller, SupportedSite site,
                                              PassportProfile profile, std::optional<Trip> trip, bool debug) {
    const FillForm& form = *formFor(site);
    const Trip* tripPtr = trip ? &*trip : nullptr;
    const auto input = FillScript::input(form.values(profile, tripPtr), form.selectors(), form.labels(), debug,
                                         OfficialSiteGuard::officialHost(site), form.choices(profile, tripPtr),
                                         form.order ? &form.order() : nullptr,
                                         form.order ? siteName(site) : std::string_view());
    const std::string script = FillScript::assemble(input, embeddedFile(form.scriptPath));
    // However the call ends, the follower stops asking.
    struct Running {
        std::shared_ptr<bool> flag = std::make_shared<bool>(true);
        ~Running() { *flag = false; }
    } running;
    if (control_) spawn(FillRunFollower::follow(controller, control_, running.flag), "following the fill run");
    ScriptValue raw;
    bool asyncFailed = false;
    try {
        raw = co_await controller->callAsyncJavaScript(FillScript::asyncBody(script), {});
    } catch (...) {
        asyncFailed = true;  // co_await is not allowed inside a handler
    }
    if (asyncFailed) raw = co_await controller->evaluateJavascript(script, {});
    FillRunResult result = FillResultDecoder::decode(raw, std::string(siteName(site)), debug);
    // The script found itself on another site than the one checked here: it touched nothing.
    const auto refused = std::find_if(result.results.begin(), result.results.end(),
                                      [](const FillFieldResult& row) { return row.key == kRefusedKey; });
    if (refused != result.results.end()) {
        const std::optional<Url> where = refused->note ? Url::parse(*refused->note) : std::nullopt;
        result.refusal = OfficialSiteGuard::refusal(site, where);
        if (!result.refusal) result.refusal = OfficialSiteGuard::refusal(site, std::nullopt);
        result.results.clear();
    }
    co_return result;
}

}  // namespace pelmora
