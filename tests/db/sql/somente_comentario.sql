-- nada a executar
/* apenas comentarios */
