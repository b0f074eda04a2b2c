// The group " Сеть офисов ": the operator's role and fields reach the settings, and the
// group shows the chain's state.

#include "tests/OperatorInput.h"
#include "tests/TestSupport.h"

#include "app/ChainLine.h"
#include "app/ChainTab.h"
#include "chain/ChainController.h"
#include "content/BoardContent.h"
#include "platform/ProgramSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QGroupBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace {

class ChainTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isValid());
        line.follow(chain);
        tab.follow(line);
        ASSERT_TRUE(operatorinput::showActive(tab));
    }

    void chooseRole(int role)
    {
        ASSERT_TRUE(operatorinput::openListByMouse(*tab.cbChainRole));
        operatorinput::clickListRow(*tab.cbChainRole, role);
        ASSERT_TRUE(operatorinput::waitForListClosed(*tab.cbChainRole));
    }

    void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

    testsupport::SettingsSandbox sandbox;
    ProgramSettings settings;
    BoardContent content;
    ChainController chain{content, settings};
    ChainLine line{settings};
    TChainTab tab;
};

TEST_F(ChainTab, TheRoleListOffersTheThreeRolesAndAloneNeedsNoFields)
{
    ASSERT_EQ(tab.cbChainRole->count(), 3);
    EXPECT_EQ(tab.cbChainRole->itemText(0), "Отдельный офис");
    EXPECT_EQ(tab.cbChainRole->itemText(1), "Филиал: курсы из центра");
    EXPECT_EQ(tab.cbChainRole->itemText(2), "Центр: публикует курсы");
    EXPECT_EQ(tab.cbChainRole->currentIndex(), 0);
    EXPECT_FALSE(tab.eChainUrl->isEnabled());
    EXPECT_FALSE(tab.lstChainOffices->isVisibleTo(tab.GroupChain));
    EXPECT_EQ(tab.eChainPassword->echoMode(), QLineEdit::Password);
}

TEST_F(ChainTab, ChoosingTheHeadOfficeStoresItShowsTheOfficesAndMakesTheRatesWritable)
{
    QSignalSpy readOnly(&chain, &ChainController::ratesReadOnlyChanged);
    chooseRole(ProgramSettings::kChainBranch);
    EXPECT_EQ(settings.chainRole(), ProgramSettings::kChainBranch);
    EXPECT_TRUE(tab.eChainUrl->isEnabled());
    EXPECT_FALSE(tab.lstChainOffices->isVisibleTo(tab.GroupChain));
    // The chain takes a new role after the typing pause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return readOnly.count() == 1; }, 3 * ChainController::kRestartDelayMs));
    EXPECT_EQ(readOnly.at(0).first().toBool(), true) << "a branch's editors are read-only";
    EXPECT_TRUE(chain.ratesReadOnly());

    chooseRole(ProgramSettings::kChainHeadOffice);
    EXPECT_EQ(settings.chainRole(), ProgramSettings::kChainHeadOffice);
    EXPECT_TRUE(tab.lstChainOffices->isVisibleTo(tab.GroupChain));
    ASSERT_TRUE(QTest::qWaitFor([&] { return readOnly.count() == 2; }, 3 * ChainController::kRestartDelayMs));
    EXPECT_EQ(readOnly.at(1).first().toBool(), false);
    EXPECT_FALSE(chain.ratesReadOnly());
    EXPECT_EQ(ChainController::readOnlyNote(), "Курсы задаёт центр");
}

struct FieldCase
{
    const char *name;
    QLineEdit *TChainTab::*field;
    std::function<QString(const ProgramSettings &)> stored;
};

// The test's name says which field; the bytes of the case say nothing.
void PrintTo(const FieldCase &field, std::ostream *out)
{
    *out << field.name;
}

class ChainTabField : public ChainTab, public ::testing::WithParamInterface<FieldCase>
{
};

// A field counts once the operator presses Enter, not at each key.
TEST_P(ChainTabField, CountsWhenTheOperatorPressesEnter)
{
    chooseRole(ProgramSettings::kChainBranch);
    QLineEdit *field = tab.*GetParam().field;
    type(field, QStringLiteral("north-7"));
    EXPECT_TRUE(GetParam().stored(settings).isEmpty());
    operatorinput::pressKey(Qt::Key_Return);
    EXPECT_EQ(GetParam().stored(settings), QStringLiteral("north-7"));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ChainTabField,
    ::testing::Values(FieldCase{"Broker", &TChainTab::eChainUrl, &ProgramSettings::chainUrl},
                      FieldCase{"Chain", &TChainTab::eChainId, &ProgramSettings::chainId},
                      FieldCase{"Office", &TChainTab::eChainOffice, &ProgramSettings::chainOffice},
                      FieldCase{"User", &TChainTab::eChainUser, &ProgramSettings::chainUser},
                      FieldCase{"Password", &TChainTab::eChainPassword, &ProgramSettings::chainPassword},
                      FieldCase{"CaFile", &TChainTab::eChainCaFile, &ProgramSettings::chainCaFile}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChainTab, AnIncompleteBranchSaysWhatIsMissingInRedAndNeverShowsThePassword)
{
    chooseRole(ProgramSettings::kChainBranch);
    type(tab.eChainPassword, QStringLiteral("Pw-Only-Here"));
    operatorinput::pressKey(Qt::Key_Return);
    type(tab.eChainUrl, QStringLiteral("mqtts://tver:Pw-Only-Here@broker"));
    operatorinput::pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.lblChainStatus->text().startsWith(QStringLiteral("Брокер: ")); },
                                3 * ChainController::kRestartDelayMs))
        << tab.lblChainStatus->text().toStdString();
    EXPECT_EQ(tab.lblChainStatus->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(tab.lblChainStatus->text().contains(QStringLiteral("Pw-Only-Here")));

    type(tab.eChainUrl, QStringLiteral("mqtts://broker"));
    operatorinput::pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.lblChainStatus->text() == QStringLiteral("Сеть: не задан"); },
                                3 * ChainController::kRestartDelayMs))
        << tab.lblChainStatus->text().toStdString();
}

TEST(ChainLine, AnOfficeLineTellsWhoWhetherOnlineTheVersionAndWhen)
{
    const QDateTime seen(QDate(2026, 12, 11), QTime(10, 15, 3));
    EXPECT_EQ(ChainLine::officeLine({QStringLiteral("tver"), {true, 12, seen}, seen}),
              "tver — в сети, версия 12, 11.12 10:15:03");
    EXPECT_EQ(ChainLine::officeLine({QStringLiteral("tula"), {false, 0, seen}, seen}),
              "tula — не в сети, курсов нет, 11.12 10:15:03");
}

} // namespace
