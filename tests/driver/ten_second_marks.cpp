#include "ten_second_marks.h"

LocalMoment LocalMoment::Now() {
  LocalMoment moment;
  GetLocalTime(&moment.at_);
  return moment;
}

bool LocalMoment::NoMarkUntil(const LocalMoment& later) const {
  const SYSTEMTIME& a = at_;
  const SYSTEMTIME& b = later.at_;
  return a.wSecond % 10 != 0 && a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond / 10 == b.wSecond / 10;
}

void WaitUntilClearOfATenSecondMark() {
  SYSTEMTIME now{};
  for (int look = 0; look < 250; ++look) {
    GetLocalTime(&now);
    if (now.wSecond % 10 >= 1 && now.wSecond % 10 <= 5) return;
    Sleep(40);
  }
}
