/*
 * Makes the one account on first use and resets state to Exploring then, so call GetInstance
 * before setting state.
 */
#include "service/UserAccount.h"

UserAccount::State UserAccount::state = UserAccount::State::Exploring;
std::unique_ptr<UserAccount> UserAccount::instance;

UserAccount& UserAccount::GetInstance() {
    if (!instance) {
        instance.reset(new UserAccount());
        state = State::Exploring;
        instance->identity.LoadLocal();
    }
    return *instance;
}

void UserAccount::destroyInstance() {
    instance.reset();
}
