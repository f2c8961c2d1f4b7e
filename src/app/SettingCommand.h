// suite --database FILE|postgresql://HOST/DB setting [KEY [VALUE]]: lists, shows or sets the
// company's stamping and mail settings: installation defaults (engParameter: CFDI_DLL,
// CFDI_PAC_URL, CFDI_PAC_TIMEOUT, CFDIAnexo20 and the Mail... keys) and the company's CFDi row
// (orgBusinessEntityCFD: OnTest, the XML folders and the CSD's files). On a server only an
// administrator of the suite may read or change them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/SuiteDatabase.h"

namespace engine {
class DataLayer;
struct Session;
}  // namespace engine

namespace suite {

struct SettingValue {
    std::string key;
    std::string value;  // "" when not set
    std::string what;   // what the setting is, in Spanish
};

// Whether `key` names one of the settings.
bool isSetting(const std::string& key);
// Every known setting with its value, in a fixed order.
std::vector<SettingValue> listSettings(engine::DataLayer& db, const engine::Session& by);
// Sets one in one transaction. Raises rt::Error with a Spanish message, writing nothing, for an
// unknown key, a value the setting does not take, or (on a server) a user who is not an
// administrator.
void setSetting(engine::DataLayer& db, const engine::Session& by, const std::string& key, const std::string& value);

}  // namespace suite

// `args` are the words after "setting". Returns 0 when done, 1 when the database refused or
// failed (the reason goes to err), 2 for wrong arguments.
int runSettingCommand(const suite::SuiteDatabase& database, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err);
