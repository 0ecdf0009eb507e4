// KelRecord: the record of user input; it tells whether input is being captured for replay.
#ifndef KelRecord_H
#define KelRecord_H

class KelRecord {
 public:
  // The process's record, whether it captures input now, and the switch of capture.
  static KelRecord* GetMain();
  int IsCapture() const { return _capture; }
  void SetCapture(int capture) { _capture = capture ? 1 : 0; }

 private:
  int _capture = 0;
};

#endif
