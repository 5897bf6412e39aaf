// The demo account of tev-test-server (--fixture demo), added to the account
// store: vault "Demo Vault" with the items "Login" (username, password and a
// "Server" section with a host and a one-time password), "Notes", the
// archived "Old Login", the Document "Readme" (file "readme.txt"), the Secure
// Note "Files" (section "Attachments": file field "cfg", file "cfg.txt" of
// the bytes 00 7f ff served under the item with a signing key, and text field
// "note"), the deleted "Gone", the note "Legacy Note" (with a details key the
// library does not know) and "Odd Login" (with a login field designated
// "email"); the empty vaults "Twin" and "twin", and the empty vault "Scratch"
// for writes. Ids are fixed, 26 characters each.
#ifndef TEV_TESTING_TEST_SERVER_STORE_DEMO_H_
#define TEV_TESTING_TEST_SERVER_STORE_DEMO_H_

#include <map>
#include <string>

#include "testing/test-server/account_store.h"

namespace tev_test_server {

struct DemoAccount {
  std::map<std::string, std::string> vaults;  // title to id
  std::map<std::string, std::string> items;   // "<vault title>/<item title>" to id
  // "<vault title>/<item title>/<field id>" to file id ("document" for a
  // Document item's document).
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> groups;  // title to id
};

DemoAccount add_demo_account(AccountStore& store);

// The demo account's vault management and Environments (store_demo_vaults.cc):
// the vault "Team", whose access list holds the group "Demo Group" with an
// acl of 2^32; the groups "Demo Group" (owners, the creation preflight's
// mandatory group) and "Demo Admins" (administrators, its admin group), each
// with an RSA key; the Environments (type "D") "Demo Env" (one item,
// sections "A" and "B": a text, a concealed value, a one-time password, a
// text), "Empty Env" (no item; its vault read lacks "combinedAccess", the
// listing has it), "Broken Env" (two items) and "Archived Env" (one
// archived item).
void add_demo_vaults(AccountStore& store, DemoAccount& demo);

// A vault's attributes as the demo account seals them: the name, an empty
// description and the vault type ("U" or "D").
std::string demo_vault_attrs(const std::string& name, const char* type = "U");

// The demo account's sharing (store_demo_shares.cc): the share policy of
// "Login" (Public and Authenticated, e-mail and domain recipients, a week by
// default, two at most, no files) and of "Files" when the account holds it
// (files allowed, a week at most); policies no host record holds for
// "Notes" (share type "X") and "Readme" (a lifetime of 1000 seconds); the
// recipient "blocked@example.com"
// refused; the group "Keyless Group" without a public key.
void add_demo_shares(AccountStore& store, DemoAccount& demo);

// Many items for request counts and timings (--fixture bulk): vaults
// "Bulk 0" to "Bulk 9", each with the logins "Item 000" to "Item 119"
// (password "pw-<vault>-<item>", e.g. "pw-3-042"), added to `account`.
void add_bulk_account(AccountStore& store, DemoAccount& account);

// Items only the file tests use (--fixture files, after the demo account):
// the Document "Blank Document" in "Demo Vault", without a document.
void add_files_extras(AccountStore& store, DemoAccount& demo);

// One vault of many items for listing timings (--fixture large): "Large",
// with the notes "Note 0000" to "Note 4999"; only the vault goes into
// `account` (the items' ids are "large" and the number, zero-padded).
void add_large_vault(AccountStore& store, DemoAccount& account);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_STORE_DEMO_H_
