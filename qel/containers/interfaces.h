// The interfaces of the container library: containers are reference-counted objects
// (std::shared_ptr) seen through these interfaces, and every one of them can be cloned.
// A clone is an independent copy: changing either container leaves the other as it was.
#pragma once

#include <memory>
#include <string>

#include "qel/core/object.h"

namespace qel {

// The base of reference-counted interfaces.
class IQelInterface {
 public:
  virtual ~IQelInterface() = default;
};

// The cloning interface; its interface identifier is kept for callers that ask for it.
inline constexpr const char* IID_IQelIntfCloneable = "{BCF77740-FB60-4306-9BD1-448AADE5FF4E}";

class IQelIntfCloneable : public virtual IQelInterface {
 public:
  virtual std::shared_ptr<IQelInterface> IntfClone() const = 0;
};

// Walks the strings of a list or the keys of a map.
class IQelUnicodeStrIterator {
 public:
  virtual ~IQelUnicodeStrIterator() = default;
  virtual bool HasNext() const = 0;
  virtual std::string Next() = 0;              // moves to the next string and returns it
  virtual std::string GetString() const = 0;   // the string Next returned last
};

class IQelUnicodeStrList : public IQelIntfCloneable {
 public:
  virtual void Add(std::string value) = 0;
  virtual void Insert(int index, std::string value) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  virtual int Size() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual const std::string& GetString(int index) const = 0;
  virtual void SetString(int index, std::string value) = 0;
  virtual int IndexOf(const std::string& value) const = 0;  // -1 when absent
  virtual bool Contains(const std::string& value) const = 0;
  // A new list with `count` strings from `first` (as many as there are).
  virtual std::shared_ptr<IQelUnicodeStrList> SubList(int first, int count) const = 0;
  virtual std::unique_ptr<IQelUnicodeStrIterator> First() const = 0;
};

// A map from string keys to values of type V.
template <typename V>
class IQelUnicodeStrMapOf : public IQelIntfCloneable {
 public:
  // The value of `key`, or an empty value (nullptr) when absent.
  virtual V GetValue(const std::string& key) const = 0;
  virtual void PutValue(const std::string& key, V value) = 0;
  // Removes the key and returns its value (empty when absent).
  virtual V Remove(const std::string& key) = 0;
  virtual bool ContainsKey(const std::string& key) const = 0;
  virtual int Size() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual void Clear() = 0;
  // The keys, in the order they were first stored.
  virtual std::unique_ptr<IQelUnicodeStrIterator> KeySet() const = 0;
};

// String to object; the objects are not owned.
using IQelUnicodeStrMap = IQelUnicodeStrMapOf<TObject*>;
// String to interface; the map holds a reference to each value.
using IQelUnicodeStrIntfMap = IQelUnicodeStrMapOf<std::shared_ptr<IQelInterface>>;

// An object stack.
class IQelStack : public IQelIntfCloneable {
 public:
  virtual bool Empty() const = 0;
  virtual int Size() const = 0;
  virtual void Push(TObject* object) = 0;  // an owning stack takes the object over
  virtual TObject* Peek() const = 0;       // the top, nullptr when empty
  // Removes the top. An owning stack destroys it and returns nullptr; otherwise the top
  // is returned. Nothing happens on an empty stack.
  virtual TObject* Pop() = 0;
  // Removes the top and hands it to the caller, also from an owning stack.
  virtual std::unique_ptr<TObject> Extract() = 0;
};

// An object that an owning container can copy when the container is cloned.
class TQelCloneableObject : public TObject {
 public:
  virtual std::unique_ptr<TObject> CloneObject() const = 0;
};

}  // namespace qel
