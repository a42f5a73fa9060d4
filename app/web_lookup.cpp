#include "app/web_lookup.h"

#include <wx/utils.h>

#include <string>

void openWebLookup(WebService service, std::string_view currentQuery) {
  const std::string address = webLookupAddress(service, currentQuery);
  // An argument vector and no shell: the address reaches the opener as one argument, whatever
  // was typed. The address is plain ASCII after its encoding.
  const wxString opener = "xdg-open";
  const wxString url = wxString::FromAscii(address.c_str());
  const wchar_t* argv[] = {opener.wc_str(), url.wc_str(), nullptr};
  wxExecute(argv, wxEXEC_ASYNC);
}
