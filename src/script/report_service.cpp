#include "script/report_service.h"

namespace tarvex::script {

namespace {
std::shared_ptr<ReportService>& installed() {
  static std::shared_ptr<ReportService> service;
  return service;
}
}  // namespace

std::shared_ptr<ReportService> report_service() { return installed(); }

void set_report_service(std::shared_ptr<ReportService> service) {
  installed() = std::move(service);
}

}  // namespace tarvex::script
