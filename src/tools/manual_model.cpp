/*
 * Holds the manual's help texts as a constant table and hands it out by reference, so callers walk
 * it without copying.
 */
#include "tools/manual_model.h"

namespace halvorine {

const std::array<ManualSection, manual_section_count>& manual_sections() {
    // Being static, the table outlives every call, and its views point at string literals, so the
    // returned reference and the texts stay valid for the whole run. A section beyond
    // `manual_section_count` does not compile, but a missing one leaves an empty entry at the end,
    // so the count and the list must change together. Adjacent literals are joined as they are: a
    // piece that continues on the next line needs its own trailing space.
    static constexpr std::array<ManualSection, manual_section_count> sections{{
        {"Administrador",
         "Alterar discos exige permissão de administrador, pedida quando o programa abre. Sem ela, é possível "
         "consultar e simular."},
        {"Preparar operações",
         "Clique num disco ou numa partição, na lista ou no mapa, e escolha uma ação no painel à esquerda ou com o "
         "botão direito."},
        {"Operações pendentes",
         "Cada ação entra na fila e a lista já mostra como o disco ficaria. Desfazer remove a última. Aplicar mostra "
         "o que será feito e permite executar nos discos ou só simular. Cada execução gera um registro em "
         "Documentos."},
        {"Atualizar",
         "O botão de atualizar, no alto da lista, relê os discos e descarta o que estiver pendente ou simulado."},
        {"Executado de verdade",
         "Criar, excluir, formatar (NTFS, exFAT e FAT32 até 32 GB), dividir, mesclar com espaço livre, aumentar ou "
         "diminuir NTFS pelo final, letra, rótulo, ocultar, partição ativa, limpar com zeros, excluir todas e "
         "converter um disco vazio."},
        {"Somente simulação",
         "Mover o início de uma partição, alinhar, copiar partição ou disco, migrar o sistema, converter FAT32 para "
         "NTFS, Ext4 e outros métodos de limpeza."},
        {"Ferramentas",
         "O benchmark cria um arquivo temporário e o apaga ao final. O analisador de espaço só lê. O teste de "
         "superfície e a verificação do sistema de arquivos só leem e podem exigir administrador."},
        {"Ainda não disponível",
         "Recuperação de arquivos, busca de partições perdidas e gravação de mídia inicializável."},
    }};
    return sections;
}

}  // namespace halvorine
