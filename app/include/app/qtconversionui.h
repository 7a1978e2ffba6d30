#pragma once

#include "app/conversionui.h"

#include <string>

class QWidget;

namespace app {

/// Answers a conversion's questions with the program's dialogs, each modal to
/// `parent`.
class QtConversionUi final : public ConversionUi {
  public:
    explicit QtConversionUi(QWidget* parent = nullptr) : parent_(parent) {}

    int SET_DATDIR(std::string& dir) override;
    int GET_SUMPATH(std::string& path) override;
    int SELECT_BLOCK(int count, const std::vector<std::string>& names,
                     const std::vector<std::string>& types,
                     const std::vector<std::string>& full_names,
                     const std::vector<std::string>& marks, int& selection) override;
    int GET_COLPATH(std::string& path) override;
    void MSG_BOX(int count, const std::string& line1, const std::string& line2,
                 const std::string& line3) override;
    void REPERRX(std::int32_t number) override;
    void show_saved(const std::string& path, const std::vector<std::string>& warnings) override;
    void show_error(std::int32_t number, const std::string& detail) override;
    void reader_used(const std::string& reader) override { reader_ = reader; }

  private:
    QWidget* parent_;
    std::string reader_;
};

} // namespace app
