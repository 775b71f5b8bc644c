/*
 * Turns a passport reading into an editor model: the profile fills the texts, then the reading's
 * sources are looked up by field name and become marks.
 */
#include "features/profiles/passport_review.h"

namespace pelmora {
namespace {

FieldMark markOf(FieldSource source) {
    switch (source) {
        case FieldSource::Mrz: return FieldMark::Proven;
        case FieldSource::PrintedPage: return FieldMark::CheckIt;
        case FieldSource::NotFound: return FieldMark::NotFound;
    }
    return FieldMark::None;
}

}  // namespace

ProfileEditorModel passportReview(const PassportReading& reading) {
    ProfileEditorModel model(reading.profile);
    for (std::size_t i = 0; i < kProfileFieldCount; ++i) {
        const auto field = static_cast<ProfileField>(i);
        // A field missing from the sources, such as occupation, stays at FieldMark::None.
        auto it = reading.sources.find(std::string(fieldName(field)));
        if (it != reading.sources.end()) model.setMark(field, markOf(it->second));
    }
    auto unread = [&](const char* name) {
        auto it = reading.sources.find(name);
        return it == reading.sources.end() || it->second == FieldSource::NotFound;
    };
    // One name read, or a proven second MRZ line, is enough to leave the notice out.
    if (!reading.mrzProven && unread("lastName") && unread("firstName")) model.setNotice(_(kUnreadMrzNotice));
    return model;
}

}  // namespace pelmora
