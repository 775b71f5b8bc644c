#include "features/profiles/profile_providers.h"

namespace pelmora {

ProfilesController::ProfilesController(std::shared_ptr<ProfileRepository> repo)
    : Observable<ProfileList>(repo->list()), repo_(std::move(repo)) {}

void ProfilesController::add(const PassportProfile& profile) {
    repo_->add(profile);
    publish();
}
void ProfilesController::remove(const std::string& id) {
    repo_->remove(id);
    publish();
}
void ProfilesController::addPhoneNumber(const std::string& id, const std::string& phone) {
    repo_->addPhoneNumber(id, phone);
    publish();
}
void ProfilesController::replace(const PassportProfile& profile) {
    repo_->replace(profile);
    publish();
}
void ProfilesController::publish() { set(repo_->list()); }

std::shared_ptr<ProfileRepository> StateScope::profileRepositoryProvider() {
    if (!repo_) repo_ = std::make_shared<InMemoryProfileRepository>();
    return repo_;
}

ProfilesController& StateScope::profilesProvider() {
    if (!profiles_) profiles_ = std::make_unique<ProfilesController>(profileRepositoryProvider());
    return *profiles_;
}

ActiveProfileId& StateScope::activeProfileIdProvider() {
    if (!activeId_) {
        auto list = profileRepositoryProvider()->list();
        std::optional<std::string> first;
        if (!list->empty()) first = list->front()->id;
        activeId_ = std::make_unique<ActiveProfileId>(first);
    }
    return *activeId_;
}

ProfilePtr resolveActiveProfile(const ProfileList& list, const std::optional<std::string>& activeId) {
    if (!activeId || !list) return nullptr;
    for (const auto& p : *list)
        if (p->id == *activeId) return p;
    return nullptr;
}

}  // namespace pelmora
