// XML text: loading either succeeds or raises EQelXmlError; a loaded document saves back
// to exactly its bytes, and the saved bytes load again. The document holds its text
// decoded, so the exact bytes come back where decoding keeps them: bytes that are not
// valid in the encoding of their byte-order mark read as U+FFFD, as text files do.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qel/core/errors.h"
#include "qel/core/textfile.h"
#include "qel/core/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  qel::TQelSimpleXML xml;
  try {
    xml.LoadFromBytes(bytes);
  } catch (const qel::EQelXmlError&) {
    return 0;
  }
  const std::string saved = xml.SaveToBytes();
  qel::TTextEncoding encoding;
  const std::string text = qel::DecodeText(bytes, &encoding);
  if (qel::EncodeText(text, encoding) == bytes && saved != bytes) std::abort();
  qel::TQelSimpleXML again;
  again.LoadFromBytes(saved);
  if (again.SaveToBytes() != saved) std::abort();
  return 0;
}
