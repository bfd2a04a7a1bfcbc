// The two unsigned enrolment form posts. A teacher's or parent's e-mail address and password
// enrol the device named by "device" and answer its new key; every refusal is an HTTP 200 with
// "status" "error", so the game tells a wrong password apart from a failed connection.
//
// "/devices/enroll-device" enrols for an existing account. "/devices/register-app-parent" does the
// same, and for an address without an account first creates a parent's account. Either way the
// reply's "isParent" follows the account, not the path.

#include "server/FormFields.h"
#include "server/Log.h"
#include "server/Login.h"
#include "server/Passwords.h"
#include "server/Replies.h"
#include "server/Routes.h"
#include "server/SessionRecord.h"
#include "server/store/Devices.h"
#include "server/store/StoreErrors.h"

namespace velto::server {
namespace {

constexpr const char* kWrongLogin = "Invalid email address/username or password";
constexpr const char* kTooMany =
    "Too many failed attempts for this address; please try again in 15 minutes";
constexpr const char* kNotRegistered =
    "Please check the e-mail address and password, or ask your school for an account.";
// Applies only when an account is created, and the refusal in RegisterParent spells out the 8, so
// change both together.
constexpr std::size_t kMinPassword = 8;
constexpr std::size_t kMaxPassword = 1000;

struct EnrolmentForm {
    std::string email;
    std::string password;
    std::string device;
};

// code and message fill the standard error reply, and detail becomes the single entry of
// "messages".
void Refuse(httplib::Response& res, const std::string& code, const std::string& message,
            const std::string& detail) {
    nlohmann::json reply = ErrorReply(code, message);
    reply["messages"] = nlohmann::json::array({detail});
    Reply(res, 200, reply);
}

// The form's fields, or none after refusing it.
std::optional<EnrolmentForm> ReadForm(const httplib::Request& req, httplib::Response& res,
                                      const std::string& failure) {
    // An empty body parses to an empty map, not to a failure, so the empty case is tested first to
    // get its own message.
    auto fields = ParseFormFields(req.body);
    std::string problem;
    EnrolmentForm form;
    if (req.body.empty()) {
        problem = "The request has no form fields";
    } else if (!fields) {
        problem = "The form is not well formed";
    } else {
        // Indexing the map creates an empty string for a missing field, so missing and blank
        // fields are refused alike below.
        form.email = (*fields)["email"];
        form.password = (*fields)["password"];
        form.device = (*fields)["device"];
        if (form.email.empty() || form.password.empty())
            problem = "Please give an e-mail address and a password";
        else if (!IsInstallationId(form.device))
            problem = "The device identifier is missing or not valid";
        else if (!IsStorableText(form.email, 254) || !IsStorableText(form.password, kMaxPassword))
            problem = "The e-mail address or password is too long";
    }
    if (problem.empty()) return form;
    // Only the path and the fixed problem text are logged, never what was typed.
    LogEvent("POST " + req.path + " refused: " + problem);
    Refuse(res, codes::kBadRequest, failure, problem);
    return std::nullopt;
}

// The last step of both routes, to be called only once the password has been verified or the
// account has just been created. It reads just the account's id and role.
void AnswerWithNewKey(const RouteContext& context, httplib::Response& res, const Account& account,
                      const std::string& device) {
    const bool isParent = account.role == Role::Parent;
    std::string key;
    // The key leaves the transaction through the captured variable, and the reply is built only
    // after Transact returns, so a failed enrolment never hands out a key.
    context.db.Transact(
        [&](Sql& sql) { key = EnrolDevice(sql, device, account.id, isParent, context.now()); });
    LogEvent("device enrolled for account " + std::to_string(account.id));
    nlohmann::json reply = OkReply();
    reply["deviceKey"] = key;
    reply["isParent"] = isParent;
    Reply(res, 200, reply);
}

// ReadForm has already written the refusal when it returns nothing, so the handler just stops.
void EnrolExisting(const RouteContext& context, const httplib::Request& req,
                   httplib::Response& res) {
    auto form = ReadForm(req, res, kWrongLogin);
    if (!form) return;
    LoginResult login = Login(context.db, form->email, form->password, context.now());
    if (login.outcome == LoginOutcome::Throttled) {
        LogEvent("POST " + req.path + " refused: logins throttled for an address");
        return Refuse(res, codes::kThrottled, kWrongLogin, kTooMany);
    }
    // Login gives the same outcome for an unknown address and a wrong password, and the reply
    // keeps them indistinguishable.
    if (login.outcome != LoginOutcome::Ok) {
        LogEvent("POST " + req.path + " refused: wrong e-mail address or password");
        return Refuse(res, codes::kWrongLogin, kWrongLogin, kWrongLogin);
    }
    AnswerWithNewKey(context, res, *login.account, form->device);
}

void RegisterParent(const RouteContext& context, const httplib::Request& req,
                    httplib::Response& res) {
    constexpr const char* kFailed = "Registration failed.";
    auto form = ReadForm(req, res, kFailed);
    if (!form) return;
    const std::string email = NormalizeEmail(form->email);
    // Checked before anything is looked up, so that these replies are the same whether the
    // address has an account or not.
    if (!LooksLikeEmail(email))
        return Refuse(res, codes::kRegistration, kFailed, "Please give a valid e-mail address.");
    if (form->password.size() < kMinPassword)
        return Refuse(res, codes::kRegistration, kFailed,
                      "The password must have at least 8 characters.");
    bool exists = false;
    context.db.Read([&](Sql& sql) { exists = FindAccount(sql, email).has_value(); });
    if (exists) {
        LoginResult login = Login(context.db, email, form->password, context.now());
        if (login.outcome == LoginOutcome::Throttled)
            return Refuse(res, codes::kThrottled, kFailed, kTooMany);
        if (login.outcome != LoginOutcome::Ok) {
            // The form does not tell who has an account; an owner who forgot the password is
            // helped by the school's admin.
            LogEvent("POST " + req.path + " refused: wrong password for a registered address");
            return Refuse(res, codes::kRegistration, kFailed, kNotRegistered);
        }
        return AnswerWithNewKey(context, res, *login.account, form->device);
    }
    const std::string hash = HashPassword(form->password);
    Account account;
    try {
        context.db.Transact([&](Sql& sql) {
            std::string name = email.substr(0, email.find('@'));
            account.id =
                CreateAccount(sql, Role::Parent, email, name, hash, std::nullopt, context.now());
            SetSelfRegistered(sql, account.id, true);
        });
    } catch (const StoreConflict&) {
        // Registered a moment ago by another request.
        return Refuse(res, codes::kRegistration, kFailed, kNotRegistered);
    }
    account.role = Role::Parent;
    account.email = email;
    LogEvent("parent account " + std::to_string(account.id) + " registered");
    AnswerWithNewKey(context, res, account, form->device);
}

}  // namespace

void AddEnrollmentRoutes(HttpRoutes& http, const RouteContext& context) {
    PostRoute(http, "/devices/enroll-device",
              [context](const httplib::Request& req, httplib::Response& res) {
                  EnrolExisting(context, req, res);
              });
    PostRoute(http, "/devices/register-app-parent",
              [context](const httplib::Request& req, httplib::Response& res) {
                  RegisterParent(context, req, res);
              });
}

}  // namespace velto::server
