// The manual tab's fixed sections.
#include <gtest/gtest.h>

#include <string_view>

#include "tools/manual_model.h"

namespace halvorine {
namespace {

// Compares the manual's sections with a fixed list of titles in order, and pins the first and last
// bodies word for word, while the others need only hold text. Adding, renaming or moving a section
// requires the same change here.
TEST(ManualPage, EightSectionsInOrder) {
    const std::string_view titles[] = {"Administrador",        "Preparar operações", "Operações pendentes",
                                       "Atualizar",            "Executado de verdade", "Somente simulação",
                                       "Ferramentas",          "Ainda não disponível"};
    const auto& sections = manual_sections();
    // Must stop the test on a mismatch: the loop indexes titles by the section count, and
    // sections[7] is read afterwards.
    ASSERT_EQ(sections.size(), std::size(titles));
    for (std::size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].title, titles[i]);
        EXPECT_FALSE(sections[i].body.empty());
    }
    EXPECT_EQ(sections[0].body,
              "Alterar discos exige permissão de administrador, pedida quando o programa abre. Sem ela, é possível "
              "consultar e simular.");
    EXPECT_EQ(sections[7].body,
              "Recuperação de arquivos, busca de partições perdidas e gravação de mídia inicializável.");
}

}  // namespace
}  // namespace halvorine
