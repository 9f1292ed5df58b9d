/* Holds the prompt and store Retries warns through and saves to. */
class Retries
{
    UserPrompt* m_prompt;
    Store* m_store;
};
