/*
 * Answers the module's questions about the logged-in user from a stored context and passes
 * messages and help pages on to the host's messages.
 */
#include "desktop/DesktopFuncStorage.h"

#include <filesystem>

namespace desktop {
namespace {

// A topic names one page of the help folder; anything that could walk out of it is refused.
bool IsPlainFileName(const std::string& topic) {
  // "." and ".." contain no separator, so the search below would let them through.
  if (topic.empty() || topic == "." || topic == "..") return false;
  return topic.find_first_of("/\\:") == std::string::npos && topic.find('\0') == std::string::npos;
}

}  // namespace

DesktopFuncStorage::DesktopFuncStorage(LoginContext context, std::shared_ptr<HostMessages> messages,
                                       std::string helpDir)
    : context_(std::move(context)), messages_(std::move(messages)), helpDir_(std::move(helpDir)) {}

// An unknown key gives empty text, the same as a key stored empty.
std::string DesktopFuncStorage::CustomParam(const std::string& key) {
  const auto found = context_.params.find(key);
  return found == context_.params.end() ? std::string() : found->second;
}

void DesktopFuncStorage::OpenHelp(const std::string& helpFile, const std::string& topic) {
  const std::filesystem::path page = std::filesystem::path(helpFile) / topic;
  // The name test runs first, so a refused topic never reaches the file system; a folder or a
  // missing page ends in the same alert.
  if (!IsPlainFileName(topic) || !std::filesystem::is_regular_file(page)) {
    messages_->Alert("找不到帮助主题: " + topic);
    return;
  }
  messages_->OpenHelp(page.string());
}

}  // namespace desktop
