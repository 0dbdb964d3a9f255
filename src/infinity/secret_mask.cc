/*
 * Swaps a secret for a fixed mask.
 */
#include "infinity/secret_mask.h"

namespace halhq {

std::string MaskSecret(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  // Resuming after the mask keeps a secret of "*" from matching it forever.
  for (size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + std::char_traits<char>::length(kPasswordMask))) {
    text.replace(at, secret.size(), kPasswordMask);
  }
  return text;
}

}  // namespace halhq
