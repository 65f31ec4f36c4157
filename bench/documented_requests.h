// The request text of a capability's first SOLVED documented question, as
// the window sends it; "{}" when the capability has none.
#pragma once

#include <string>

#include "zu/base/json.h"
#include "zu/civil/model.h"

inline std::string documented_request(const std::string& key) {
  for (const zu::JsonValue& form : zu::civil::civil_model().forms) {
    const zu::JsonValue* k = form.find("key");
    const zu::JsonValue* outcome = form.find("outcome");
    if (!k || !k->is_string() || k->as_string() != key || !outcome || !outcome->is_string() ||
        outcome->as_string() != "SOLVED")
      continue;
    zu::JsonValue request = zu::JsonValue::object();
    request.set("key", *k);
    request.set("inputs", *form.find("inputs"));
    request.set("target", zu::JsonValue::null());
    return zu::json_write(request);
  }
  return "{}";
}
