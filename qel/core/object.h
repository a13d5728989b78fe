// TObject: the common base of objects that are attached to string-list lines or kept in
// object containers, so that an owning list can destroy them and callers can test their class.
#pragma once

namespace qel {

class TObject {
 public:
  virtual ~TObject() = default;
};

}  // namespace qel
