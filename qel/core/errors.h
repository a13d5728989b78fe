// The error classes of the library: EQelError, the base of every exception the system raises,
// and the run-time library's own errors (list index, range, conversion, abstract method,
// invalid typecast, property access, files, XML).
#pragma once

#include <stdexcept>
#include <string>

namespace qel {

class EQelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

#define QEL_DECLARE_ERROR(Name, Base) \
  class Name : public Base {          \
   public:                            \
    using Base::Base;                 \
  }

QEL_DECLARE_ERROR(EListError, EQelError);        // list index out of bounds, sorted-list misuse
QEL_DECLARE_ERROR(ERangeError, EQelError);       // a value outside the range of its type
QEL_DECLARE_ERROR(EConvertError, EQelError);     // text that is not a number, Boolean, or format
QEL_DECLARE_ERROR(EAbstractError, EQelError);    // a virtual operation a class does not provide
QEL_DECLARE_ERROR(EInvalidCast, EQelError);      // a value of the wrong kind
QEL_DECLARE_ERROR(EPropertyError, EQelError);    // unknown or read-only published property
QEL_DECLARE_ERROR(EFileError, EQelError);        // a file that cannot be read or written
QEL_DECLARE_ERROR(EQelXmlError, EQelError);      // malformed XML text

}  // namespace qel
