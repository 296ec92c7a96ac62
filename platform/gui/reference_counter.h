// Shared ownership for bitmaps and views: whoever keeps a pointer calls remember(),
// whoever lets go calls forget(); the last forget() deletes the object.
#pragma once

class CReferenceCounter {
 public:
  CReferenceCounter() = default;
  CReferenceCounter(const CReferenceCounter&) = delete;
  CReferenceCounter& operator=(const CReferenceCounter&) = delete;

  void remember() { ++nbReference; }
  void forget() {
    if (--nbReference <= 0) delete this;
  }
  long getNbReference() const { return nbReference; }

 protected:
  virtual ~CReferenceCounter() = default;

 private:
  long nbReference = 1;
};
