#include "sms/number_items.h"

#include "sms/send_job.h"
#include "tests/sms/number_items_list.h"

#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace parlumo {
namespace {

using test::itemsOf;

TEST(NumberItems, ReadATextAsTheJobsListRuleDoes) {
    const QString texts[] = {
        "",
        "   \n\r\t",
        "13800000001\n13800000002",
        "13800000001\r\n13800000002\r\n",
        "13800000001,13800000002",
        "13800000001,",   // a final "," adds an empty item
        "13800000001,\n", // not when blanks follow it
        ",13800000001",   // a first "," follows an empty item
        "1,,2",           // empty items between commas count
        "1 , , 2",        // blanks are removed first
        "1\n\n2",         // blank lines make no item
        "1'2,'3'",        // so are quotes
        "1\t2\x01"
        "3",                              // control characters separate
        QString("1,2") + QChar(0) + ",3", // a NUL ends the text
        QString::fromUtf8("１３８,中文\n13800000001"),
        "\"1,2\",3",      // quoted items hold commas
        "\"1\"\"2\",\"3", // a doubled quote stands for one; an unclosed quote runs on
        "12\"34,5",       // a quote inside an item
        QString("\"1") + QChar(0) + "2\",3",
    };
    for (const QString& text : texts)
        EXPECT_EQ(itemsOf(NumberItems::fromText(text)), sendNumberList(text)) << text.toStdString();
}

TEST(NumberItems, GeneratedTextsReadAsTheListRuleReadsThem) {
    const QChar alphabet[] = {'1', '2', ',', '\n', '\r', '\t', ' ', '\'', '"', QChar(0), QChar(0x4E2D)};
    QRandomGenerator random(20261213);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = random.bounded(24);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(static_cast<int>(std::size(alphabet)))];
        ASSERT_EQ(itemsOf(NumberItems::fromText(text)), sendNumberList(text)) << text.toStdString();
    }
}

TEST(NumberItems, CopiesKeepTheirCharactersWhenTheSourceAndTheOriginalChange) {
    const QStringList expected{"13800000001", "13800000002"};
    const std::function<NumberItems(QString&, QStringList&)> makers[] = {
        [](QString& text, QStringList&) { return NumberItems::fromText(text); },
        [](QString& text, QStringList&) { return NumberItems::fromText("\"" + text + "\""); },
        [](QString&, QStringList& list) { return NumberItems(list); },
    };
    for (std::size_t i = 0; i < std::size(makers); ++i) {
        QString text = QStringLiteral("13800000001\n13800000002");
        QStringList list = expected;
        auto original = std::make_unique<NumberItems>(makers[i](text, list));
        const NumberItems copy = *original;
        original.reset();
        text.fill(QLatin1Char('x'));
        list[0].fill(QLatin1Char('x'));
        const QStringList items = itemsOf(copy);
        EXPECT_EQ(items, i == 1 ? QStringList{"13800000001\n13800000002"} : expected) << i;
    }
}

} // namespace
} // namespace parlumo
